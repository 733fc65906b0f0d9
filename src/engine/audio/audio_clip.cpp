/*
 * Builds sound clips, either complete at once or filled in later on a worker thread. The
 * generators synthesise mono samples, shape them with an envelope and finish through Create, which
 * validates and cleans the data. CreateInBackground stores only a length and a fill function and
 * marks the clip not ready; the first Request, made directly or by reading the samples, queues
 * that function. The worker writes the samples first and sets the ready flag last, so whoever sees
 * the flag can read them without a lock.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numbers>
#include <thread>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr float kMaxGeneratedSeconds = 3600.f;
constexpr float kPcm16Scale = AudioClip::kPcm16FullScale;

void Warn(const char* method, const std::string& what) {
  Log::Write(LogLevel::Warning, std::string("Warning - AudioClip::") + method + "() - " + what + "...");
}

// Frame count for a generator, or -1 after a warning.
int GeneratedFrames(const char* method, float seconds, int sampleRate) {
  if (sampleRate <= 0) {
    Warn(method, "Sample rate must be positive");
    return -1;
  }
  // Written as a negated test so that NaN, which fails every comparison, is rejected as well.
  if (!(seconds > 0.f) || seconds > kMaxGeneratedSeconds) {
    Warn(method, "Length must be between 0 and 3600 seconds");
    return -1;
  }
  const double frames = std::round(static_cast<double>(seconds) * sampleRate);
  // A positive length never yields an empty clip: 0.00001 s at 48000 is 0.48 frames, which rounds
  // to 0 and becomes 1.
  return frames < 1.0 ? 1 : static_cast<int>(frames);
}

// Scales the samples in place by two linear ramps. When they overlap, both shrink by the same
// factor and keep their ratio: in 100 frames, ramps of 80 and 120 are scaled by 0.5 to 40 and 60.
void ApplyEnvelope(std::vector<float>& data, int sampleRate, AudioClip::Envelope env) {
  const int n = static_cast<int>(data.size());
  double attack = std::max(0.0, static_cast<double>(env.attack)) * sampleRate;
  double release = std::max(0.0, static_cast<double>(env.release)) * sampleRate;
  // An infinite ramp is dropped here; the scaling below would otherwise multiply infinity by zero
  // and put NaN in the samples.
  if (!std::isfinite(attack)) attack = 0.0;
  if (!std::isfinite(release)) release = 0.0;
  if (attack + release > n) {
    const double scale = n / (attack + release);
    attack *= scale;
    release *= scale;
  }
  for (int i = 0; i < n; ++i) {
    double g = 1.0;
    if (attack > 0.0 && i < attack) g = std::min(g, i / attack);
    // The last frame reaches silence exactly.
    const double fromEnd = n - 1 - i;
    if (release > 0.0 && fromEnd < release) g = std::min(g, fromEnd / release);
    data[i] = static_cast<float>(data[i] * g);
  }
}

// One thread that makes background clips in the order they were asked for.
// It finishes what is queued before the process ends.
class ClipWorker {
 public:
  static ClipWorker& Get() {
    // Constructed on first use and destroyed at process exit, where the destructor drains the
    // queue.
    static ClipWorker worker;
    return worker;
  }
  void Post(std::function<void()> job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page built without threads makes the clip at once.
    job();
    return;
#endif
    {
      const std::lock_guard lock(m_mutex);
      m_jobs.push_back(std::move(job));
      // The thread starts with the first job, so a program that never posts one has no worker.
      // Doing it under the lock keeps two callers from both starting it.
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
  }
  ~ClipWorker() {
    {
      const std::lock_guard lock(m_mutex);
      // Set under the lock so the worker cannot miss it between testing its condition and going to
      // sleep.
      m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping, nothing left
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      // Jobs run unlocked, so posting another clip does not wait for a long one to finish.
      lock.unlock();
      job();
      lock.lock();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::thread m_thread;
  bool m_stop = false;
};

}  // namespace

// The channel count must already be checked, since it divides here. The frame count reads m_data,
// not the moved-from parameter, and relies on m_data being declared before m_frames.
AudioClip::AudioClip(std::string name, std::vector<float> data, int channels, int sampleRate)
    : m_name(std::move(name)),
      m_data(std::move(data)),
      m_channels(channels),
      m_sampleRate(sampleRate),
      m_frames(static_cast<int>(m_data.size() / static_cast<size_t>(channels))) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int sampleRate) {
  if (channels != 1 && channels != 2) {
    Warn("Create", "Only mono and stereo clips are supported");
    return nullptr;
  }
  if (sampleRate <= 0) {
    Warn("Create", "Sample rate must be positive");
    return nullptr;
  }
  // Three samples in stereo are refused; an empty vector passes as a clip of 0 frames, which
  // CreateInBackground depends on. The second test keeps the frame count within int.
  if (samples.size() % static_cast<size_t>(channels) != 0 ||
      samples.size() / static_cast<size_t>(channels) > static_cast<size_t>(INT32_MAX)) {
    Warn("Create", "Sample count is not a whole number of frames");
    return nullptr;
  }
  // Non-finite samples would poison the whole mix; store silence instead.
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.f;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::CreateInBackground(std::string name, int frames, int channels, int sampleRate,
                                                         std::function<void(float* samples, size_t count)> fill,
                                                         SampleFormat format) {
  if (frames < 0) {
    Warn("CreateInBackground", "Sample count is not a whole number of frames");
    return nullptr;
  }
  // The samples are not held until the clip is made: only its length.
  std::shared_ptr<AudioClip> clip = Create(std::move(name), {}, channels, sampleRate);
  if (!clip) return nullptr;
  // Replaces the 0 frames that Create worked out from the empty vector.
  clip->m_frames = frames;
  clip->m_format = format;
  clip->m_fill = std::move(fill);
  // Lets the const Request obtain an owning pointer; being weak, it does not keep the clip alive
  // by itself.
  clip->m_self = clip;
  clip->m_requested.store(false, std::memory_order_relaxed);
  clip->m_ready.store(false, std::memory_order_relaxed);
  return clip;
}

void AudioClip::Request() const {
  // Only the first caller gets past this, so the fill function is handed over once. Clips from
  // Create start with the flag set and return here.
  if (m_requested.exchange(true)) return;
  std::shared_ptr<AudioClip> clip = m_self.lock();
  if (!clip) return;
  // The worker holds the clip until it is done, so a clip dropped early
  // is still made safely.
  ClipWorker::Get().Post([clip, fill = std::move(m_fill)] {
    std::vector<float> samples(static_cast<size_t>(clip->m_frames) * static_cast<size_t>(clip->m_channels), 0.f);
    fill(samples.data(), samples.size());
    for (float& s : samples)
      if (!std::isfinite(s)) s = 0.f;
    if (clip->m_format == SampleFormat::Int16) {
      clip->m_pcm16.resize(samples.size());
      // Clamping comes before scaling so loud samples cannot overflow 16 bits: 1.5 becomes 32767,
      // and 0.25 gives 8191.75, stored as 8192.
      for (size_t i = 0; i < samples.size(); ++i)
        clip->m_pcm16[i] = static_cast<int16_t>(std::lrint(std::clamp(samples[i], -1.f, 1.f) * kPcm16Scale));
    } else {
      clip->m_data = std::move(samples);
    }
    // Publishes the samples: this release pairs with the acquire in the readers, so nothing may
    // write to them after it.
    clip->m_ready.store(true, std::memory_order_release);
    clip->m_ready.notify_all();
  });
  m_fill = nullptr;
}

const std::vector<float>& AudioClip::data() const {
  Request();
  // Blocks only while the flag is false. Request has to come first, or a clip nobody had asked for
  // would be waited on forever.
  m_ready.wait(false, std::memory_order_acquire);
  return m_data;
}

const std::vector<int16_t>& AudioClip::pcm16() const {
  Request();
  m_ready.wait(false, std::memory_order_acquire);
  return m_pcm16;
}

float AudioClip::sample(size_t index) const {
  if (m_format == SampleFormat::Int16) return static_cast<float>(pcm16().at(index)) / kPcm16Scale;
  return data().at(index);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds, float amplitude,
                                           Envelope envelope, int sampleRate) {
  return Sweep(std::move(name), frequency, frequency, seconds, amplitude, envelope, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::Sweep(std::string name, float from, float to, float seconds,
                                            float amplitude, Envelope envelope, int sampleRate) {
  const int n = GeneratedFrames("Sweep", seconds, sampleRate);
  if (n < 0) return nullptr;
  std::vector<float> data(static_cast<size_t>(n));
  // Phase is accumulated rather than computed from t so a glide has no jumps.
  double phase = 0.0;
  const double twoPi = 2.0 * std::numbers::pi;
  for (int i = 0; i < n; ++i) {
    data[i] = static_cast<float>(amplitude * std::sin(phase));
    // Runs from 0 to 1 inclusive, so the last frame has the target frequency; a single frame
    // avoids dividing by zero.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    const double f = from + (static_cast<double>(to) - from) * t;
    // At 440 Hz and 48000 frames per second each step adds about 0.0576 radians. Wrapping keeps
    // the phase small, so long clips lose no precision.
    phase = std::fmod(phase + twoPi * f / sampleRate, twoPi);
  }
  ApplyEnvelope(data, sampleRate, envelope);
  return Create(std::move(name), std::move(data), 1, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::NoiseBurst(std::string name, float seconds, float amplitude, uint32_t seed,
                                                 Envelope envelope, int sampleRate) {
  const int n = GeneratedFrames("NoiseBurst", seconds, sampleRate);
  if (n < 0) return nullptr;
  std::vector<float> data(static_cast<size_t>(n));
  // xorshift32: tiny, and the same on every platform (std distributions are not).
  uint32_t x = seed ? seed : 0x9E3779B9u;
  for (int i = 0; i < n; ++i) {
    // Zero would map to itself through these shifts and give a constant signal, hence the
    // substitute for a zero seed.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const float u = static_cast<float>(x) / 4294967295.f;  // 0..1
    data[i] = amplitude * (u * 2.f - 1.f);
  }
  ApplyEnvelope(data, sampleRate, envelope);
  return Create(std::move(name), std::move(data), 1, sampleRate);
}

}  // namespace engine
