#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/synth.h"

namespace {

namespace synth = content::synth;

TEST(Synth, MusicMadeAtHalfTheRateIsTheSameTune) {
  // Music is kept at half the engine's rate; it must last as long and
  // sound as the same notes made at the full rate, sample for sample
  // (times chosen to fall on whole samples at both rates).
  const synth::Voice voice{0.01f, 0.03f, 3.f, 3.f, 0.2f};
  const synth::ChordLoop loop{.chords = {{261.63f, 329.63f, 392.f, 523.25f}, {220.f, 261.63f, 329.63f, 440.f}},
                              .pattern = {0, 2, 1, 3},
                              .bar = 1.5f,
                              .step = 0.25f,
                              .noteSeconds = 0.75f};
  const auto clip = synth::LoopClip("Tune", loop, voice);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frequency(), synth::kMusicRate);
  EXPECT_FLOAT_EQ(clip->length(), 3.f);

  std::vector<float> full(static_cast<size_t>(3.f * synth::kRate), 0.f);
  for (size_t c = 0; c < loop.chords.size(); ++c) {
    const float bar = loop.bar * static_cast<float>(c);
    synth::AddNote(full, voice, bar, loop.bar, loop.chords[c][0] * 0.5f, loop.bassAmp);
    for (size_t k = 0; k < loop.pattern.size(); ++k)
      synth::AddNote(full, voice, bar + loop.step * static_cast<float>(k), loop.noteSeconds,
                     loop.chords[c][static_cast<size_t>(loop.pattern[k])], loop.noteAmp);
  }
  const int ratio = synth::kRate / synth::kMusicRate;
  float worst = 0.f, loudest = 0.f;
  for (int i = 0; i < clip->samples(); ++i) {
    const float expected = full[static_cast<size_t>(i * ratio)];
    worst = std::max(worst, std::abs(clip->sample(static_cast<size_t>(i)) - expected));
    loudest = std::max(loudest, std::abs(expected));
  }
  EXPECT_GT(loudest, 0.05f);
  EXPECT_LT(worst, 2.f / engine::AudioClip::kPcm16FullScale) << "of " << loudest;
}

}  // namespace
