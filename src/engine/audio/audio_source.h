// An AudioSource plays clips from its GameObject: one main clip (with loop,
// volume, pitch and a playback position in seconds) plus a few overlapping
// one-shots that leave the main clip alone. Live sources register with the
// engine's Mixer, which advances them; isPlaying turns false when a
// non-looping clip has been mixed to its end.
//
// Game code calls it on the main thread only. The source's world position
// is kept for positional playback later; the mixer plays every source
// unpositioned for now.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Mixer;

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)

 public:
  // One-shots beyond this many at once replace the one that has played
  // longest.
  static constexpr int kMaxOneShots = 8;
  static constexpr float kMaxPitch = 3.f;

  AudioSource() = default;
  // A copy takes the settings (clip, loop, volume, pitch), not the playback.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
  // Changing the clip stops the main clip and rewinds it.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return m_loop; }
  void SetLoop(bool loop);
  float volume() const { return m_volume; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  float pitch() const { return m_pitch; }
  // Playback speed, clamped to 0..3 (0 holds the current sample).
  void SetPitch(float pitch);

  // Position of the main clip in seconds.
  float time() const;
  // Clamped to 0..clip length; 0 without a clip. Takes effect at once when
  // playing, otherwise at the next Play.
  void SetTime(float seconds);

  // Starts (or restarts) the main clip from `time`; a position at the end
  // of the clip starts from the beginning. Without a clip: a warning.
  void Play();
  // Plays `clip` once over whatever plays, at volume * volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);
  // Stops the main clip (rewinding it) and every one-shot.
  void Stop();
  // The main clip or any one-shot is playing.
  bool isPlaying() const;

  Vector3 position() const;

 protected:
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;

 private:
  friend class Mixer;

  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // in frames of the clip
    float volumeScale = 1.f;
    bool active = false;
  };

  // An empty lock for a source no mixer sees yet.
  std::unique_lock<std::mutex> Lock() const;
  // Called by the mixer with its lock held; adds into `out`.
  void MixInto(float* out, int frames, int outputRate);

  // Settings: written on the main thread under the lock, read by both.
  std::shared_ptr<AudioClip> m_clip;
  bool m_loop = false;
  float m_volume = 1.f;
  float m_pitch = 1.f;

  // Playback: shared with the audio thread, always under the lock. The mix
  // only clears `active`/`m_playing`; clips are released on the main thread.
  bool m_playing = false;
  double m_position = 0.0;  // in frames of m_clip
  std::array<OneShot, kMaxOneShots> m_oneShots{};

  Mixer* m_mixer = nullptr;  // main thread only
};

}  // namespace engine
