// The game's music is held at half the effects' rate, 16 bits a sample: what
// the mixer makes of it at the device's rate is the music as made at the
// full rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/menu_scene.h"
#include "content/scene_assets.h"
#include "content/synth.h"
#include "support/world.h"

namespace {

using content::synth::kMusicRate;
using content::synth::kRate;

// The first test checks how the two shipped loops are stored. The second makes a short loop with
// LoopClip, builds the same notes at kRate with AddNote, and compares the two sample by sample
// after linear interpolation.
TEST(Music, BothLoopsAreHeldAtTheMusicRateAsSixteenBits) {
  testing_support::World w;
  for (const auto& clip : {content::MenuAssets::Of(w.engine).clips().bgm, content::SceneAssets::Of(w.engine).clips().gameBGM}) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name());
    EXPECT_EQ(clip->frequency(), kMusicRate);
    EXPECT_EQ(clip->format(), engine::SampleFormat::Int16);
    EXPECT_GT(clip->length(), 7.f);
    // One stored value per sample, so samples() is also the bound for indexing the data.
    EXPECT_EQ(clip->pcm16().size(), static_cast<size_t>(clip->samples()));
  }
}

TEST(Music, ResampledToTheDeviceRateItMatchesTheLoopMadeAtThatRate) {
  // Two bars of 1 s make a 2 s loop. The last note starts at 1 + 3 * 0.25 = 1.75 s and its 0.6 s
  // reach past the end, so the seam is compared too.
  const content::synth::ChordLoop loop{.chords = {{220.f, 261.63f, 329.63f, 440.f}, {196.f, 246.94f, 293.66f, 392.f}},
                                       .pattern = {0, 1, 2, 3},
                                       .bar = 1.f,
                                       .step = 0.25f,
                                       .noteSeconds = 0.6f,
                                       .bassAmp = 0.07f,
                                       .noteAmp = 0.05f};
  const content::synth::Voice bell{0.02f, 0.05f, 2.5f, 3.f, 0.18f};
  const auto clip = content::synth::LoopClip("Test", loop, bell);
  ASSERT_NE(clip, nullptr);

  // The same notes at the device's rate, as floats.
  std::vector<float> reference(static_cast<size_t>(2 * kRate), 0.f);
  for (size_t c = 0; c < loop.chords.size(); ++c) {
    const float bar = loop.bar * static_cast<float>(c);
    // The bass is the chord's first note an octave down, held for the whole bar: 220 Hz gives 110
    // Hz.
    content::synth::AddNote(reference.data(), reference.size(), bell, bar, loop.bar, loop.chords[c][0] * 0.5f,
                            loop.bassAmp, kRate);
    for (size_t k = 0; k < loop.pattern.size(); ++k)
      content::synth::AddNote(reference.data(), reference.size(), bell, bar + loop.step * static_cast<float>(k),
                              loop.noteSeconds, loop.chords[c][static_cast<size_t>(loop.pattern[k])], loop.noteAmp, kRate);
  }
  // The clip read as the mixer reads it: linear between its samples.
  float peak = 0.f, worst = 0.f;
  const double step = static_cast<double>(kMusicRate) / kRate;
  const auto n = static_cast<size_t>(clip->samples());
  // Equal durations at half the rate; otherwise the loop below would compare different moments.
  ASSERT_EQ(n * 2, reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    // At i = 3 the position is 1.5: halfway between clip samples 1 and 2.
    const double pos = static_cast<double>(i) * step;
    const auto i0 = static_cast<size_t>(pos);
    const auto frac = static_cast<float>(pos - static_cast<double>(i0));
    // The last position is n - 0.5, whose right neighbour wraps to sample 0, as in a looping clip;
    // without the modulo it would index past the end.
    const float a = clip->sample(i0), b = clip->sample((i0 + 1) % n);
    peak = std::max(peak, std::abs(reference[i]));
    worst = std::max(worst, std::abs(a + (b - a) * frac - reference[i]));
  }
  // The error limit scales with the peak, so a nearly silent reference must stop the test first.
  ASSERT_GT(peak, 0.05f);
  EXPECT_LT(worst, 0.01f * peak) << "worst error " << worst << " against a peak of " << peak;
}

}  // namespace
