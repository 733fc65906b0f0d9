// An AudioClip is a sound held in memory: interleaved float PCM in -1..1,
// one or two channels, at its own sample rate. Clips are immutable once
// made and shared between sources (std::shared_ptr), so the mixer can read
// them on the audio thread while game code hands them around.
//
// The generators make the small procedural sounds the game uses until real
// recordings exist, and give tests clips whose every sample is known.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Linear fade in and fade out, in seconds, applied by the generators so a
// clip starts and ends at silence instead of clicking. Both ramps are
// shortened together when they would not fit into the clip.
struct AudioEnvelope {
  float attack = 0.005f;
  float release = 0.02f;
};

// How a clip holds its samples: floats as given, or 16-bit integers (half
// the memory, for long clips such as music, where 16 bits are plenty).
enum class SampleFormat { Float, Int16 };

class AudioClip {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  // A 16-bit sample of this value is 1: -1..1 maps to -32767..32767, so
  // both ends come back exactly.
  static constexpr float kPcm16FullScale = 32767.f;

  using Envelope = AudioEnvelope;

  // A clip from interleaved samples. Answers null (with a warning) for a
  // channel count other than 1 or 2, a sample rate that is not positive, or
  // a sample count that is not a whole number of frames.
  static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                           int sampleRate);
  // A clip of `frames` frames whose samples `fill` writes (into `count` =
  // frames x channels zeros) on the engine's clip worker thread, so long
  // clips such as music cost neither the first frame nor memory until they
  // are wanted: it is made once first played (Request), or read. Its length
  // is known at once; until it is done a mixer plays it as silence, standing
  // still, and data() waits for it. `fill` must only touch what it owns.
  // With SampleFormat::Int16 the filled samples are kept as 16-bit integers
  // (clamped to -1..1). Null (with a warning) as Create.
  static std::shared_ptr<AudioClip> CreateInBackground(std::string name, int frames, int channels, int sampleRate,
                                                       std::function<void(float* samples, size_t count)> fill,
                                                       SampleFormat format = SampleFormat::Float);

  // Mono generators. Lengths are rounded to whole frames; a length that is
  // not positive (or longer than an hour) answers null with a warning.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds, float amplitude,
                                         Envelope envelope = {}, int sampleRate = kDefaultSampleRate);
  // Frequency glides linearly from `from` to `to` over the clip.
  static std::shared_ptr<AudioClip> Sweep(std::string name, float from, float to, float seconds, float amplitude,
                                          Envelope envelope = {}, int sampleRate = kDefaultSampleRate);
  // White noise from a fixed seed, so the same call makes the same clip.
  static std::shared_ptr<AudioClip> NoiseBurst(std::string name, float seconds, float amplitude, uint32_t seed,
                                               Envelope envelope = {}, int sampleRate = kDefaultSampleRate);

  const std::string& name() const { return m_name; }
  int channels() const { return m_channels; }
  int frequency() const { return m_sampleRate; }
  // Number of frames (one sample per channel).
  int samples() const { return m_frames; }
  float length() const { return static_cast<float>(m_frames) / static_cast<float>(m_sampleRate); }
  SampleFormat format() const { return m_format; }
  // The samples of a float clip (empty for a 16-bit one); waits for a clip
  // still being made in the background.
  const std::vector<float>& data() const;
  // The samples of a 16-bit clip (empty for a float one), full scale 32767;
  // waits as data().
  const std::vector<int16_t>& pcm16() const;
  // Interleaved sample `index` as a float in -1..1, in either format; waits
  // as data().
  float sample(size_t index) const;
  // False while a background clip is still being made. For the mixer,
  // which must not wait.
  bool isReady() const { return m_ready.load(std::memory_order_acquire); }
  // Starts making a background clip that has not been started; for a source
  // about to play it. Game thread only.
  void Request() const;


 private:
  AudioClip(std::string name, std::vector<float> data, int channels, int sampleRate);

  std::string m_name;
  std::vector<float> m_data;
  std::vector<int16_t> m_pcm16;
  SampleFormat m_format = SampleFormat::Float;
  std::atomic<bool> m_ready{true};
  // A background clip's maker, until it is handed to the worker.
  mutable std::function<void(float* samples, size_t count)> m_fill;
  mutable std::atomic<bool> m_requested{true};
  std::weak_ptr<AudioClip> m_self;
  int m_channels;
  int m_sampleRate;
  int m_frames;
};

}  // namespace engine
