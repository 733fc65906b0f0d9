#include "content/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "engine/core/math.h"

namespace content::synth {

void AddNote(std::vector<float>& buf, const Voice& voice, float start, float seconds, float freq, float amp) {
  AddNote(buf.data(), buf.size(), voice, start, seconds, freq, amp);
}

void AddNote(float* buf, size_t count, const Voice& voice, float start, float seconds, float freq, float amp,
             int rate) {
  if (count == 0) return;
  const int first = static_cast<int>(start * rate);
  const int n = static_cast<int>(seconds * rate);
  // The music is made at start-up, so the partials and the decay run as
  // recurrences (a turning phasor, a constant factor) rather than a sine
  // and an exponential per sample; the phasors are pulled back onto the
  // unit circle now and then so they do not drift.
  const double w = 2.0 * static_cast<double>(engine::Math::kPi) * static_cast<double>(freq) / rate;
  const std::complex<double> turn1(std::cos(w), std::sin(w));
  const std::complex<double> turn2(std::cos(voice.overtoneRatio * w), std::sin(voice.overtoneRatio * w));
  std::complex<double> p1(1.0, 0.0), p2(1.0, 0.0);
  const double decayStep = std::exp(-static_cast<double>(voice.decay) / (static_cast<double>(seconds) * rate));
  double decay = 1.0;
  const int size = static_cast<int>(count);
  int at = ((first % size) + size) % size;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float attack = std::min(1.f, t / voice.attack);
    const float release = std::min(1.f, static_cast<float>(n - i) / (voice.release * rate));
    const float env = attack * release * static_cast<float>(decay);
    const float v = static_cast<float>(p1.imag()) + voice.overtone * static_cast<float>(p2.imag());
    buf[at] += amp * env * v;
    if (++at == size) at = 0;
    p1 *= turn1;
    p2 *= turn2;
    decay *= decayStep;
    if ((i & 1023) == 1023) {
      p1 /= std::abs(p1);
      p2 /= std::abs(p2);
    }
  }
}

std::shared_ptr<engine::AudioClip> MonoClip(const char* name, std::vector<float> samples) {
  return engine::AudioClip::Create(name, std::move(samples), 1, kRate);
}

std::shared_ptr<engine::AudioClip> LoopClip(const char* name, const ChordLoop& loop, const Voice& voice) {
  // Music takes the longest of the clips to make and is not needed for the
  // first frame: it is made on the engine's clip worker.
  const auto frames = static_cast<int>(static_cast<float>(loop.chords.size()) * loop.bar * kMusicRate);
  // Kept as 16 bits: music is most of the sound the game holds.
  return engine::AudioClip::CreateInBackground(
      name, frames, 1, kMusicRate,
      [loop, voice](float* buf, size_t count) {
        for (size_t c = 0; c < loop.chords.size(); ++c) {
          const std::array<float, 4>& chord = loop.chords[c];
          const float bar = loop.bar * static_cast<float>(c);
          AddNote(buf, count, voice, bar, loop.bar, chord[0] * 0.5f, loop.bassAmp, kMusicRate);
          for (size_t k = 0; k < loop.pattern.size(); ++k)
            AddNote(buf, count, voice, bar + loop.step * static_cast<float>(k), loop.noteSeconds,
                    chord[static_cast<size_t>(loop.pattern[k])], loop.noteAmp, kMusicRate);
        }
      },
      engine::SampleFormat::Int16);
}

}  // namespace content::synth
