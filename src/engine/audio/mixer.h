// The Mixer is the engine's audio subsystem (Engine::Get<Mixer>()): every
// live AudioSource registers with it, and whoever drives the output pulls
// interleaved stereo float frames from Mix. That is the SDL device's audio
// thread in the game and the headless backend (once per frame, by the frame
// time) in tests, so a clip stops playing on time either way.
//
// Mix runs on the audio thread while game code changes sources on the main
// thread; one mutex guards all playback state, held only for the short
// stretch of either side's work. Mix never allocates, logs or frees a clip.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class AudioSource;

class Mixer : public Subsystem {
 public:
  static constexpr int kDefaultSampleRate = 48000;

  Mixer();
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Writes `frames` stereo frames (2 * frames floats, left then right) of
  // every playing source, scaled by the master volume and limited to -1..1,
  // and advances the sources. While paused it writes silence and nothing
  // advances.
  void Mix(float* out, int frames);

  // Output rate in frames per second; the device sets what it obtained.
  int sampleRate() const;
  void SetSampleRate(int rate);
  // 0..1, applied to the whole mix.
  float masterVolume() const;
  void SetMasterVolume(float volume);
  bool paused() const;
  void SetPaused(bool paused);
  // Frames that advanced playback since the mixer was made (paused frames
  // do not count): how far the output clock has run.
  uint64_t framesMixed() const;

 private:
  friend class AudioSource;
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

  mutable std::mutex m_mutex;
  std::vector<AudioSource*> m_sources;
  int m_sampleRate = kDefaultSampleRate;
  float m_masterVolume = 1.f;
  bool m_paused = false;
  uint64_t m_framesMixed = 0;
};

}  // namespace engine
