/*
 * Sums the registered sources into one stereo buffer. Each source adds its own samples and
 * advances its own position, after which the total is scaled and limited. Sources take this same
 * mutex when their state changes, so a mix sees them between changes, not halfway through one.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_source.h"

namespace engine {

Mixer::Mixer() { m_sources.reserve(64); }

Mixer::~Mixer() {
  std::lock_guard lock(m_mutex);
  // Keeps a source that outlives the mixer from unregistering with it later.
  for (AudioSource* s : m_sources) s->m_mixer = nullptr;
}

void Mixer::Register(AudioSource* source) {
  std::lock_guard lock(m_mutex);
  // A source listed twice would be mixed twice and advance at double speed.
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void Mixer::Unregister(AudioSource* source) {
  std::lock_guard lock(m_mutex);
  std::erase(m_sources, source);
}

void Mixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  // Clearing precedes the pause check, so a paused mixer still outputs silence.
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard lock(m_mutex);
  if (m_paused) return;
  for (AudioSource* s : m_sources) s->MixInto(out, frames, m_sampleRate);
  m_framesMixed += static_cast<uint64_t>(frames);
  if (m_masterVolume == 1.f) {
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  } else {
    // Volume applies before limiting: a sum of 1.6 at volume 0.5 gives 0.8, unclipped.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * m_masterVolume, -1.f, 1.f);
  }
}

int Mixer::sampleRate() const {
  std::lock_guard lock(m_mutex);
  return m_sampleRate;
}

void Mixer::SetSampleRate(int rate) {
  if (rate <= 0) return;
  std::lock_guard lock(m_mutex);
  m_sampleRate = rate;
}

float Mixer::masterVolume() const {
  std::lock_guard lock(m_mutex);
  return m_masterVolume;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(m_mutex);
  m_masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

bool Mixer::paused() const {
  std::lock_guard lock(m_mutex);
  return m_paused;
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard lock(m_mutex);
  m_paused = paused;
}

uint64_t Mixer::framesMixed() const {
  std::lock_guard lock(m_mutex);
  return m_framesMixed;
}

}  // namespace engine
