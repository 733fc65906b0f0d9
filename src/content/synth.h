// Clip synthesis shared by the asset builders until recordings exist: soft
// notes mixed into a sample buffer, and looping arpeggios over a chord
// progression, all mono, at the engine's default rate (music at half it).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace content::synth {

inline constexpr int kRate = engine::AudioClip::kDefaultSampleRate;
// The music's notes and their overtones stay under 2 kHz, so half the rate
// holds all of it (the mixer interpolates up to the device's rate, its
// images above 20 kHz) in half the memory.
inline constexpr int kMusicRate = kRate / 2;

// How a note sounds: its attack and release in seconds, how steeply it
// decays over its length, and one overtone (its pitch as a multiple of the
// note's, and its level against the fundamental).
struct Voice {
  float attack;
  float release;
  float decay;
  float overtoneRatio;
  float overtone;
};

// One note added into `buf`; a tail that runs past the end wraps to the
// start, so a looped clip has no seam.
void AddNote(std::vector<float>& buf, const Voice& voice, float start, float seconds, float freq, float amp);
void AddNote(float* buf, size_t count, const Voice& voice, float start, float seconds, float freq, float amp,
             int rate = kRate);

std::shared_ptr<engine::AudioClip> MonoClip(const char* name, std::vector<float> samples);

// One bar a chord: a bass note an octave under the chord's first note that
// rings through the bar, and the chord's notes in `pattern` order, `step`
// seconds apart. The clip is the bars end to end, made to loop.
struct ChordLoop {
  std::vector<std::array<float, 4>> chords;
  std::vector<int> pattern;
  float bar = 2.f;
  float step = 0.25f;
  float noteSeconds = 0.6f;
  float bassAmp = 0.07f;
  float noteAmp = 0.05f;
};

// Made in the background (AudioClip::CreateInBackground).
std::shared_ptr<engine::AudioClip> LoopClip(const char* name, const ChordLoop& loop, const Voice& voice);

}  // namespace content::synth
