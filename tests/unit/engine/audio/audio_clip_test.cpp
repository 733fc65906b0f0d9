/*
 * Checks the sample buffers AudioClip builds, both from samples handed to Create and from the
 * Tone, Sweep and NoiseBurst generators. Good input is judged by reading data() back: frame
 * counts, peaks, power, and rising zero crossings as a measure of pitch. Bad input must give a
 * null clip and one warning per call, counted by a LogCapture opened just before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace {

using engine::AudioClip;

TEST(AudioClip, CreateRefusesMalformedInput) {
  struct Case {
    const char* what;
    size_t samples;
    int channels;
    int rate;
  };
  // Each case breaks one rule and keeps the others: six samples make two whole frames of three
  // channels, so only the channel count can be refused there.
  const Case cases[] = {
      {"no channels", 4, 0, 48000},
      {"three channels", 6, 3, 48000},
      {"zero rate", 4, 1, 0},
      {"negative rate", 4, 2, -44100},
      {"half a stereo frame", 5, 2, 48000},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(AudioClip::Create("x", std::vector<float>(c.samples, 0.1f), c.channels, c.rate), nullptr) << c.what;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << c.what;
  }
}

TEST(AudioClip, CreateKeepsFramesAndSilencesNonFiniteSamples) {
  auto clip = AudioClip::Create("st", {0.5f, -0.5f, NAN, INFINITY, 0.25f, 0.f}, 2, 24000);
  ASSERT_NE(clip, nullptr);
  // Six interleaved samples over two channels are three frames; samples() counts frames, not
  // floats.
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 24000);
  EXPECT_FLOAT_EQ(clip->length(), 3.f / 24000.f);
  EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, -0.5f, 0.f, 0.f, 0.25f, 0.f}));
}

TEST(AudioClip, ToneHasItsLengthPitchAndSilentEnds) {
  auto clip = AudioClip::Tone("beep", 440.f, 0.5f, 0.6f, {0.01f, 0.05f}, 48000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 24000);
  const auto& d = clip->data();
  EXPECT_FLOAT_EQ(d.front(), 0.f);
  EXPECT_NEAR(d.back(), 0.f, 1e-6f);
  float peak = 0.f;
  for (float s : d) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, 0.6f + 1e-6f);
  // With the upper bound above, this shows that the level between the two ramps really reaches the
  // requested 0.6.
  EXPECT_GT(peak, 0.59f);
  // Rising zero crossings count whole cycles: 440 Hz for half a second.
  int rising = 0;
  for (size_t i = 1; i < d.size(); ++i)
    if (d[i - 1] < 0.f && d[i] >= 0.f) ++rising;
  // One cycle of slack, because the wave starts at zero with no negative sample before it to count
  // as a crossing.
  EXPECT_NEAR(rising, 220, 1);
}

TEST(AudioClip, SweepGlidesFromLowToHigh) {
  // The glide gains 1800 Hz in one second, so the first tenth averages 200 + 90 = 290 Hz, or 29
  // cycles in 4800 frames.
  auto clip = AudioClip::Sweep("up", 200.f, 2000.f, 1.f, 0.5f, {0.f, 0.f}, 48000);
  ASSERT_NE(clip, nullptr);
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
      if (clip->data()[i - 1] < 0.f && clip->data()[i] >= 0.f) ++n;
    return n;
  };
  // First and last tenth: about 290 Hz and 1910 Hz on average.
  EXPECT_NEAR(crossings(0, 4800), 29, 2);
  EXPECT_NEAR(crossings(43200, 48000), 191, 2);
}

TEST(AudioClip, NoiseIsRepeatableBySeedAndBounded) {
  auto a = AudioClip::NoiseBurst("n", 0.1f, 0.3f, 7);
  auto b = AudioClip::NoiseBurst("n", 0.1f, 0.3f, 7);
  auto c = AudioClip::NoiseBurst("n", 0.1f, 0.3f, 8);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->data(), b->data());
  EXPECT_NE(a->data(), c->data());
  for (float s : a->data()) ASSERT_LE(std::abs(s), 0.3f);
  // Not silence: white noise has a sizeable mean square.
  double power = 0.0;
  for (float s : a->data()) power += double(s) * s;
  // A mean square of 0.01 is an RMS of 0.1, a third of the 0.3 peak allowed.
  EXPECT_GT(power / a->samples(), 0.01);
}

TEST(AudioClip, EnvelopeLongerThanTheClipIsShortened) {
  // 100 frames with ramps of 1 s each: both ramps share the clip, peak mid-way.
  auto clip = AudioClip::Tone("short", 1000.f, 100.f / 48000.f, 1.f, {1.f, 1.f}, 48000);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->samples(), 100);
  EXPECT_FLOAT_EQ(clip->data().front(), 0.f);
  EXPECT_NEAR(clip->data().back(), 0.f, 1e-6f);
}

TEST(AudioClip, GeneratorsRefuseBadLengths) {
  // NaN compares false with everything, so a plain "seconds <= 0" test would let it through.
  for (float seconds : {0.f, -1.f, NAN, 7200.f}) {
    engine::LogCapture log;
    EXPECT_EQ(AudioClip::Tone("t", 440.f, seconds, 0.5f), nullptr) << seconds;
    EXPECT_EQ(AudioClip::NoiseBurst("n", seconds, 0.5f, 1), nullptr) << seconds;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2) << seconds;
  }
}

}  // namespace
