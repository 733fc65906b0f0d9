// The real device path: SDL's dummy driver runs the same audio thread and
// callback as a sound card, without one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptic.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/vibrator.h"
#include "support/world.h"

namespace {

using namespace std::chrono_literals;

struct SdlAudioDeviceTest : ::testing::Test {
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  testing_support::World world;
  engine::Mixer& mixer = world.engine.Get<engine::Mixer>();
  engine::sdl::SdlAudioDevice device;  // declared last: closes before the world goes

  // Waits (up to a generous deadline, for slow sanitizer runs) until `done`.
  template <class Pred>
  static bool WaitFor(Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
};

TEST_F(SdlAudioDeviceTest, ClipPlaysToItsEndThroughTheDevice) {
  ASSERT_TRUE(device.Open(mixer));
  EXPECT_TRUE(device.IsOpen());
  EXPECT_GT(device.sampleRate(), 0);
  EXPECT_EQ(mixer.sampleRate(), device.sampleRate());

  auto clip = engine::AudioClip::Tone("blip", 880.f, 0.1f, 0.5f);
  auto* source = world.engine.CreateGameObject("voice")->AddComponent<engine::AudioSource>();
  source->SetClip(clip);
  const uint64_t startFrames = mixer.framesMixed();
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  ASSERT_TRUE(WaitFor([&] { return !source->isPlaying(); }));
  // It stopped because the device pulled the whole clip, not before.
  const double clipOutputFrames = double(clip->samples()) * device.sampleRate() / clip->frequency();
  EXPECT_GE(double(mixer.framesMixed() - startFrames), clipOutputFrames);

  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.sampleRate(), 0);
}

TEST_F(SdlAudioDeviceTest, GameThreadChurnWhileTheDevicePulls) {
  // Sources made, changed and destroyed on the main thread while the audio
  // thread mixes them: nothing may be read after it is gone.
  ASSERT_TRUE(device.Open(mixer, {48000, 64}));
  auto a = engine::AudioClip::Tone("a", 440.f, 0.01f, 0.2f);
  auto b = engine::AudioClip::NoiseBurst("b", 0.005f, 0.2f, 3);
  for (int round = 0; round < 200; ++round) {
    auto* obj = world.engine.CreateGameObject("churn");
    auto* s = obj->AddComponent<engine::AudioSource>();
    s->SetClip(round % 2 ? a : b);
    s->SetLoop(round % 3 == 0);
    s->Play();
    s->PlayOneShot(b, 0.5f);
    s->SetPitch(0.5f + (round % 4) * 0.5f);
    s->SetTime(0.002f);
    if (round % 5 == 0) s->SetClip(nullptr);
    if (round % 2) world.engine.Destroy(obj);
    world.Step();
  }
  auto* last = world.engine.CreateGameObject("last")->AddComponent<engine::AudioSource>();
  last->SetClip(a);
  last->Play();
  EXPECT_TRUE(WaitFor([&] { return !last->isPlaying(); }));
}

TEST_F(SdlAudioDeviceTest, PausedDeviceStopsPullingAndResumes) {
  ASSERT_TRUE(device.Open(mixer));
  ASSERT_TRUE(WaitFor([&] { return mixer.framesMixed() > 0; }));
  device.SetPaused(true);
  EXPECT_TRUE(device.paused());
  const uint64_t held = mixer.framesMixed();
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(mixer.framesMixed(), held);
  device.SetPaused(false);
  EXPECT_TRUE(WaitFor([&] { return mixer.framesMixed() > held; }));
}

TEST_F(SdlAudioDeviceTest, MissingDriverLogsOneWarningAndStaysClosed) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  EXPECT_FALSE(device.Open(mixer));
  EXPECT_FALSE(device.IsOpen());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_TRUE(log.Contains("Warning - SdlAudioDevice::Open() - "));
  device.SetPaused(true);  // harmless while closed
  device.Close();
}

TEST_F(SdlAudioDeviceTest, BackgroundSearchIsTakenOverByPollAndThenPlays) {
  device.OpenInBackground(mixer);
  // Nothing is adopted behind the game's back: only Poll takes it over.
  ASSERT_TRUE(WaitFor([&] { return device.Poll(); }));
  EXPECT_FALSE(device.opening());
  EXPECT_GT(device.sampleRate(), 0);
  EXPECT_EQ(mixer.sampleRate(), device.sampleRate());
  auto* source = world.engine.CreateGameObject("voice")->AddComponent<engine::AudioSource>();
  source->SetClip(engine::AudioClip::Tone("blip", 880.f, 0.05f, 0.5f));
  source->Play();
  EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); }));
}

TEST_F(SdlAudioDeviceTest, PauseAskedForDuringTheSearchHoldsOnTheDeviceFound) {
  device.OpenInBackground(mixer);
  device.SetPaused(true);  // the window lost focus before the device was there
  ASSERT_TRUE(WaitFor([&] { return device.Poll(); }));
  EXPECT_TRUE(device.paused());
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(mixer.framesMixed(), 0u);
  device.SetPaused(false);
  EXPECT_TRUE(WaitFor([&] { return mixer.framesMixed() > 0; }));
}

TEST_F(SdlAudioDeviceTest, CloseDuringTheSearchWaitsForItAndLeavesNothingOpen) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    engine::LogCapture log;
    device.OpenInBackground(mixer);
    device.Close();
    EXPECT_FALSE(device.opening());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.Poll());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);  // never taken over, so never reported
    // SDL's audio is fully stopped again: a fresh open still works.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(device.Open(mixer));
    device.Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  }
}

TEST_F(SdlAudioDeviceTest, BackgroundSearchWithoutADeviceWarnsOnceWhenPolled) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::LogCapture log;
  device.OpenInBackground(mixer);
  ASSERT_TRUE(WaitFor([&] {
    device.Poll();
    return !device.opening();
  }));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("Warning - SdlAudioDevice::Open() - "));
  // The game then goes on silent: a pause is harmless and polling again says nothing more.
  device.SetPaused(true);
  EXPECT_FALSE(device.Poll());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(SdlHaptic, WithoutARumbleDeviceInstallsNothing) {
  // Test machines have no haptic device; the vibrator must keep working bare.
  testing_support::World world;
  auto& vibrator = world.engine.Get<engine::Vibrator>();
  engine::sdl::SdlHaptic haptic;
  if (haptic.Open(vibrator)) GTEST_SKIP() << "this machine has a rumble device";
  EXPECT_FALSE(haptic.IsOpen());
  EXPECT_FALSE(vibrator.hasHandler());
  vibrator.Vibrate(70);
  EXPECT_EQ(vibrator.count(), 1);
}

}  // namespace
