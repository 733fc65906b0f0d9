#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// Adds `frames` frames of `clip` from `pos` into the stereo buffer, moving
// `pos` by `step` clip frames per output frame. Answers false once a
// non-looping clip has played its last frame, including when that happens on
// the very last output frame, so the caller can stop the voice on time.
template <class Sample>
bool MixSamples(const Sample* s, int n, int ch, float scale, double& pos, double step, bool loop, float gain, float* out,
                int frames) {
  for (int i = 0; i < frames; ++i) {
    if (pos >= n) {
      if (!loop) return false;
      pos = std::fmod(pos, static_cast<double>(n));
    }
    const int i0 = static_cast<int>(pos);
    const float frac = static_cast<float>(pos - i0);
    int i1 = i0 + 1;
    if (i1 >= n) i1 = loop ? 0 : i0;
    const Sample* a = s + static_cast<size_t>(i0) * ch;
    const Sample* b = s + static_cast<size_t>(i1) * ch;
    const float a0 = static_cast<float>(a[0]) * scale, b0 = static_cast<float>(b[0]) * scale;
    const float l = a0 + (b0 - a0) * frac;
    float r = l;
    if (ch == 2) {
      const float a1 = static_cast<float>(a[1]) * scale, b1 = static_cast<float>(b[1]) * scale;
      r = a1 + (b1 - a1) * frac;
    }
    out[2 * i] += l * gain;
    out[2 * i + 1] += r * gain;
    pos += step;
  }
  if (pos >= n) {
    if (!loop) return false;
    pos = std::fmod(pos, static_cast<double>(n));
  }
  return true;
}

// Adds `frames` frames of `clip` from `pos` into the stereo buffer, moving
// `pos` by `step` clip frames per output frame. Answers false once a
// non-looping clip has played its last frame, including when that happens on
// the very last output frame, so the caller can stop the voice on time.
bool MixClip(const AudioClip& clip, double& pos, double step, bool loop, float gain, float* out, int frames) {
  const int n = clip.samples();
  if (n <= 0) return false;
  if (!clip.isReady()) return true;  // still being made: silence, and wait
  if (clip.format() == SampleFormat::Int16)
    return MixSamples(clip.pcm16().data(), n, clip.channels(), 1.f / AudioClip::kPcm16FullScale, pos, step, loop, gain,
                      out, frames);
  return MixSamples(clip.data().data(), n, clip.channels(), 1.f, pos, step, loop, gain, out, frames);
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      m_clip(other.m_clip),
      m_loop(other.m_loop),
      m_volume(other.m_volume),
      m_pitch(other.m_pitch) {}

AudioSource::~AudioSource() {
  // Normally OnDetach has run already; this covers a source freed some other way.
  if (m_mixer) m_mixer->Unregister(this);
}

std::unique_lock<std::mutex> AudioSource::Lock() const {
  return m_mixer ? std::unique_lock<std::mutex>(m_mixer->m_mutex) : std::unique_lock<std::mutex>();
}

void AudioSource::OnAttach(Engine& engine) {
  m_mixer = &engine.Get<Mixer>();
  m_mixer->Register(this);
}

void AudioSource::OnDetach(Engine&) {
  if (!m_mixer) return;
  m_mixer->Unregister(this);
  m_mixer = nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // The old clip is released after the lock is dropped, never inside it.
  std::shared_ptr<AudioClip> old;
  {
    auto lock = Lock();
    old = std::move(m_clip);
    m_clip = std::move(clip);
    m_playing = false;
    m_position = 0.0;
  }
}

void AudioSource::SetLoop(bool loop) {
  auto lock = Lock();
  m_loop = loop;
}

void AudioSource::SetVolume(float volume) {
  auto lock = Lock();
  m_volume = Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
  auto lock = Lock();
  m_pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.f, kMaxPitch) : 1.f;
}

float AudioSource::time() const {
  auto lock = Lock();
  if (!m_clip) return 0.f;
  return static_cast<float>(m_position / m_clip->frequency());
}

void AudioSource::SetTime(float seconds) {
  auto lock = Lock();
  if (!m_clip || !std::isfinite(seconds)) {
    m_position = 0.0;
    return;
  }
  const double frames = static_cast<double>(seconds) * m_clip->frequency();
  m_position = std::clamp(frames, 0.0, static_cast<double>(m_clip->samples()));
}

void AudioSource::Play() {
  if (!m_clip) {
    Log::Write(LogLevel::Warning, "Warning - AudioSource::Play() - AudioClip is null...");
    return;
  }
  m_clip->Request();
  auto lock = Lock();
  if (m_position >= m_clip->samples()) m_position = 0.0;
  m_playing = true;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Log::Write(LogLevel::Warning, "Warning - AudioSource::PlayOneShot() - AudioClip is null...");
    return;
  }
  clip->Request();
  std::shared_ptr<AudioClip> old;
  auto lock = Lock();
  OneShot* slot = nullptr;
  for (OneShot& o : m_oneShots)
    if (!o.active) {
      slot = &o;
      break;
    }
  if (!slot) {
    // All busy: the one furthest through (in seconds) makes room.
    slot = &m_oneShots[0];
    for (OneShot& o : m_oneShots)
      if (o.position / o.clip->frequency() > slot->position / slot->clip->frequency()) slot = &o;
  }
  old = std::move(slot->clip);
  slot->clip = std::move(clip);
  slot->position = 0.0;
  slot->volumeScale = Clamp01(volumeScale);
  slot->active = true;
  lock.unlock();
}

void AudioSource::Stop() {
  std::array<std::shared_ptr<AudioClip>, kMaxOneShots> released;
  auto lock = Lock();
  m_playing = false;
  m_position = 0.0;
  for (int i = 0; i < kMaxOneShots; ++i) {
    m_oneShots[i].active = false;
    released[i] = std::move(m_oneShots[i].clip);
  }
  lock.unlock();
}

bool AudioSource::isPlaying() const {
  auto lock = Lock();
  if (m_playing) return true;
  for (const OneShot& o : m_oneShots)
    if (o.active) return true;
  return false;
}

Vector3 AudioSource::position() const { return gameObject() ? transform().position() : Vector3(0.f); }

void AudioSource::MixInto(float* out, int frames, int outputRate) {
  if (m_playing) {
    if (m_clip) {
      const double step = static_cast<double>(m_pitch) * m_clip->frequency() / outputRate;
      if (!MixClip(*m_clip, m_position, step, m_loop, m_volume, out, frames)) {
        m_playing = false;
        m_position = 0.0;
      }
    } else {
      m_playing = false;
    }
  }
  for (OneShot& o : m_oneShots) {
    if (!o.active) continue;
    const double step = static_cast<double>(m_pitch) * o.clip->frequency() / outputRate;
    if (!MixClip(*o.clip, o.position, step, false, m_volume * o.volumeScale, out, frames)) o.active = false;
  }
}

}  // namespace engine
