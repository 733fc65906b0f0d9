#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Mixer;

// A clip whose every sample is `value`: what comes out is easy to predict.
std::shared_ptr<AudioClip> Constant(int frames, float value, int rate = 48000) {
  return AudioClip::Create("dc", std::vector<float>(static_cast<size_t>(frames), value), 1, rate);
}

struct MixerTest : ::testing::Test {
  testing_support::World world;
  Mixer& mixer = world.engine.Get<Mixer>();

  AudioSource* NewSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* s = world.engine.CreateGameObject("source")->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    return s;
  }
  std::vector<float> Pull(int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), 123.f);
    mixer.Mix(out.data(), frames);
    return out;
  }
};

// At 48 kHz and 60 fps a frame mixes exactly 800 sample frames.
TEST_F(MixerTest, ClipStopsPlayingOnTheFrameItEnds) {
  struct Case {
    int clipFrames;
    int lastPlayingStep;  // isPlaying still true after this many steps, false after one more
  };
  const Case cases[] = {{8000, 9}, {8001, 10}, {7999, 9}, {1, 0}, {800, 0}};
  for (const Case& c : cases) {
    AudioSource* s = NewSource(Constant(c.clipFrames, 0.1f));
    s->Play();
    world.Step(c.lastPlayingStep);
    EXPECT_TRUE(s->isPlaying()) << c.clipFrames;
    world.Step();
    EXPECT_FALSE(s->isPlaying()) << c.clipFrames;
    EXPECT_FLOAT_EQ(s->time(), 0.f) << c.clipFrames;  // rewound for the next Play
  }
}

TEST_F(MixerTest, LoopingClipKeepsPlayingAndWraps) {
  AudioSource* s = NewSource(Constant(8000, 0.1f), true);
  s->Play();
  world.Step(15);  // 12000 frames: once round and half way again
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 4000.f / 48000.f, 1e-6f);
  world.Step(600);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

// A clip made in the background has its length at once and is not made
// until it is first played; while it is made it plays as silence without
// moving on, then from its start; reading its samples waits for them.
TEST_F(MixerTest, ABackgroundClipIsMadeWhenFirstPlayedAndSilentUntilThen) {
  std::atomic<bool> started{false}, go{false};
  auto clip = AudioClip::CreateInBackground("Music", 100, 1, 48000, [&](float* samples, size_t count) {
    started = true;
    go.wait(false);
    for (size_t i = 0; i < count; ++i) samples[i] = 0.01f * static_cast<float>(i);
  });
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 100);
  EXPECT_FALSE(clip->isReady());
  AudioSource* s = NewSource(clip);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(started) << "made before anything played it";

  s->Play();
  for (int i = 0; i < 2000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(started);
  for (float v : Pull(10)) EXPECT_EQ(v, 0.f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.f) << "it waits where it is";

  go = true;
  go.notify_all();
  ASSERT_EQ(clip->data().size(), 100u);
  EXPECT_TRUE(clip->isReady());
  EXPECT_FLOAT_EQ(clip->data()[99], 0.99f);
  const std::vector<float> out = Pull(3);
  EXPECT_FLOAT_EQ(out[0], 0.f);
  EXPECT_FLOAT_EQ(out[2], 0.01f);
  EXPECT_FLOAT_EQ(out[4], 0.02f);
}

// A 16-bit clip holds the same sound in half the memory: it mixes within a
// step of 1/32767 of its float twin, stereo and looped alike, its ends come
// back exactly and what lies beyond full scale is clamped.
TEST_F(MixerTest, A16BitClipMixesLikeItsFloatTwin) {
  std::vector<float> wave;
  for (int i = 0; i < 400; ++i) wave.insert(wave.end(), {std::sin(i * 0.05f) * 0.8f, i % 50 < 25 ? 1.f : -1.f});
  wave[0] = 1.7f;  // past full scale
  wave[1] = NAN;
  auto packed = AudioClip::CreateInBackground(
      "packed", 400, 2, 48000, [&](float* out, size_t count) { std::copy(wave.begin(), wave.begin() + count, out); },
      engine::SampleFormat::Int16);
  ASSERT_NE(packed, nullptr);
  ASSERT_EQ(packed->pcm16().size(), wave.size());
  EXPECT_TRUE(packed->data().empty());
  EXPECT_EQ(packed->format(), engine::SampleFormat::Int16);
  EXPECT_EQ(packed->sample(0), 1.f);
  EXPECT_EQ(packed->sample(1), 0.f);
  EXPECT_EQ(packed->sample(3), 1.f);
  EXPECT_EQ(packed->sample(2 * 30 + 1), -1.f);
  wave[0] = 1.f;
  wave[1] = 0.f;
  auto twin = AudioClip::Create("twin", wave, 2, 48000);

  // Half speed, looped: interpolation and wrapping read the packed samples too.
  const std::vector<AudioSource*> sources{NewSource(packed, true), NewSource(twin, true)};
  for (AudioSource* s : sources) {
    s->SetPitch(0.5f);
    s->SetVolume(0.5f);
  }
  sources[0]->Play();
  const std::vector<float> a = Pull(1000);
  sources[0]->Stop();
  sources[1]->Play();
  const std::vector<float> b = Pull(1000);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 0.5f / 32767.f + 1e-6f) << i;
}

TEST_F(MixerTest, SourcesSumWithTheirVolumesAndTheMasterVolume) {
  AudioSource* mono = NewSource(Constant(100, 0.5f));
  mono->SetVolume(0.5f);
  std::vector<float> lr;
  for (int i = 0; i < 100; ++i) lr.insert(lr.end(), {0.2f, -0.4f});
  AudioSource* stereo = NewSource(AudioClip::Create("st", lr, 2, 48000));
  mono->Play();
  stereo->Play();
  std::vector<float> out = Pull(10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.25f + 0.2f);
    EXPECT_FLOAT_EQ(out[2 * i + 1], 0.25f - 0.4f);
  }
  mixer.SetMasterVolume(0.5f);
  out = Pull(10);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.45f);
  EXPECT_FLOAT_EQ(out[1], 0.5f * -0.15f);
  // Past the end of both clips only silence remains.
  out = Pull(100);
  EXPECT_FLOAT_EQ(out[2 * 79], 0.5f * 0.45f);
  EXPECT_FLOAT_EQ(out[2 * 80], 0.f);
  EXPECT_FLOAT_EQ(out[2 * 80 + 1], 0.f);
  EXPECT_FALSE(mono->isPlaying());
}

TEST_F(MixerTest, OutputIsLimitedToFullScale) {
  for (int i = 0; i < 3; ++i) NewSource(Constant(10, 0.8f))->Play();
  for (int i = 0; i < 3; ++i) NewSource(Constant(10, -0.9f))->Play();
  // 2.4 - 2.7 = -0.3: the limit applies to the sum, not to each source.
  std::vector<float> out = Pull(1);
  EXPECT_NEAR(out[0], -0.3f, 1e-6f);
  for (int i = 0; i < 3; ++i) NewSource(Constant(10, 0.8f))->Play();
  out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST_F(MixerTest, SlowerClipRateIsResampledAndPitchChangesSpeed) {
  // A ramp at half the output rate: every other output frame falls between
  // two clip frames.
  std::vector<float> ramp;
  for (int i = 0; i < 8; ++i) ramp.push_back(0.1f * i);
  AudioSource* s = NewSource(AudioClip::Create("ramp", ramp, 1, 24000));
  s->Play();
  std::vector<float> out = Pull(4);
  EXPECT_FLOAT_EQ(out[0], 0.f);
  EXPECT_FLOAT_EQ(out[2], 0.05f);
  EXPECT_FLOAT_EQ(out[4], 0.1f);
  EXPECT_FLOAT_EQ(out[6], 0.15f);
  Pull(12);
  EXPECT_FALSE(s->isPlaying());  // 8 clip frames took 16 output frames

  // Pitch 2 doubles the speed: now one clip frame per output frame.
  s->SetPitch(2.f);
  s->Play();
  out = Pull(2);
  EXPECT_FLOAT_EQ(out[2], 0.1f);
  Pull(5);
  EXPECT_TRUE(s->isPlaying());
  Pull(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixerTest, PlayStartsFromTimeAndSetClipRewinds) {
  AudioSource* s = NewSource(Constant(8000, 0.1f));
  s->SetTime(4000.f / 48000.f);
  s->Play();
  world.Step(4);  // 3200 of the remaining 4000 frames
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 7200.f / 48000.f, 1e-6f);
  world.Step();
  EXPECT_FALSE(s->isPlaying());

  // Out-of-range positions are clamped; one at the very end plays from the start.
  s->SetTime(-3.f);
  EXPECT_FLOAT_EQ(s->time(), 0.f);
  s->SetTime(99.f);
  EXPECT_NEAR(s->time(), 8000.f / 48000.f, 1e-6f);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 0.f);
  world.Step(9);
  EXPECT_TRUE(s->isPlaying());

  s->SetClip(Constant(100, 0.2f));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.f);
}

TEST_F(MixerTest, OneShotOverlapsAndLeavesTheMainClipAlone) {
  auto main = Constant(8000, 0.25f);
  AudioSource* s = NewSource(main);
  s->SetVolume(0.5f);
  s->PlayOneShot(Constant(1600, 0.5f), 0.5f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip(), main);
  std::vector<float> out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f * 0.5f);
  s->Play();
  out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.125f + 0.125f);
  s->Stop();  // the one-shot too
  EXPECT_FALSE(s->isPlaying());
  out = Pull(1);
  EXPECT_FLOAT_EQ(out[0], 0.f);

  s->PlayOneShot(Constant(1600, 0.5f));
  world.Step(1);
  EXPECT_TRUE(s->isPlaying());
  world.Step(1);
  EXPECT_FALSE(s->isPlaying());  // 1600 frames: two headless frames
}

TEST_F(MixerTest, PausedMixerIsSilentAndHoldsPositions) {
  AudioSource* s = NewSource(Constant(8000, 0.3f));
  s->Play();
  world.Step(2);
  mixer.SetPaused(true);
  const uint64_t before = mixer.framesMixed();
  world.Step(20);
  EXPECT_EQ(Pull(4), std::vector<float>(8, 0.f));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 1600.f / 48000.f, 1e-6f);
  EXPECT_EQ(mixer.framesMixed(), before);
  mixer.SetPaused(false);
  EXPECT_FLOAT_EQ(Pull(1)[0], 0.3f);
}

TEST_F(MixerTest, DestroyedSourceLeavesTheMix) {
  AudioSource* s = NewSource(Constant(48000, 0.4f), true);
  s->Play();
  EXPECT_FLOAT_EQ(Pull(1)[0], 0.4f);
  world.engine.Destroy(s->gameObject());
  world.Step();
  EXPECT_FLOAT_EQ(Pull(1)[0], 0.f);
}

TEST_F(MixerTest, InstantiatedSourceCopiesSettingsNotPlayback) {
  auto* tpl = world.engine.CreateTemplate("tpl");
  auto* proto = tpl->AddComponent<AudioSource>();
  proto->SetClip(Constant(100, 0.1f));
  proto->SetLoop(true);
  proto->SetVolume(0.7f);
  proto->SetPitch(1.5f);
  proto->Play();  // a template is never mixed
  auto* copy = world.engine.Instantiate(*tpl)->GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->clip(), proto->clip());
  EXPECT_TRUE(copy->loop());
  EXPECT_FLOAT_EQ(copy->volume(), 0.7f);
  EXPECT_FLOAT_EQ(copy->pitch(), 1.5f);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(Pull(1), std::vector<float>(2, 0.f));
  copy->Play();
  EXPECT_FLOAT_EQ(Pull(1)[0], 0.07f);
}

TEST_F(MixerTest, PlayWithoutClipWarnsAndSettingsAreClamped) {
  AudioSource* s = NewSource(nullptr);
  engine::LogCapture log;
  s->Play();
  EXPECT_EQ(log.Count("Warning - AudioSource::Play() - AudioClip is null..."), 1);
  EXPECT_FALSE(s->isPlaying());
  s->SetVolume(4.f);
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
  s->SetVolume(-1.f);
  EXPECT_FLOAT_EQ(s->volume(), 0.f);
  s->SetPitch(-2.f);
  EXPECT_FLOAT_EQ(s->pitch(), 0.f);
  s->SetPitch(10.f);
  EXPECT_FLOAT_EQ(s->pitch(), AudioSource::kMaxPitch);
}

}  // namespace

namespace {

TEST_F(MixerTest, MixingAllocatesNothing) {
  NewSource(Constant(48000, 0.1f), true)->Play();
  AudioSource* oneShot = NewSource(Constant(4800, 0.2f));
  oneShot->Play();
  oneShot->PlayOneShot(Constant(2400, 0.3f), 0.5f);
  std::vector<float> out(2 * 800);
  testing_support::AllocationCount count;
  for (int i = 0; i < 120; ++i) mixer.Mix(out.data(), 800);
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_FALSE(oneShot->isPlaying()) << "the clip ended inside the measured loop";
}

}  // namespace
