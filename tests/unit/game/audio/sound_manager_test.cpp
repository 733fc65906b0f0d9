/*
 * Drives the sound manager and its voices in a small test world, where stepping frames moves
 * playback on. Sounds are started through the manager's static calls, or on a voice directly where
 * the manager would get in the way, and the outcome is read from the voices' clip, volume, time
 * and owner. Effects are off in a new manager, so a test that wants to hear one switches them on
 * first. Warnings are counted through a log capture, which has to be in place before the calls it
 * is meant to see.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"

namespace {

using engine::AudioClip;
using Veltrane::SoundManager;
using Veltrane::SoundObject;

// Clips are told apart by name; at 48 kHz and 60 fps one frame is 800 frames.
std::shared_ptr<AudioClip> Clip(const std::string& name, int frames = 8000) {
  // The default 8000 frames last ten steps (8000 / 800), so a clip does not end by itself in a
  // test that steps once or twice.
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(frames), 0.1f), 1, 48000);
}

// The quit state is static, so it is reset before Instance() is called; otherwise the quit test
// could leave later tests with a null manager. The world is a member and therefore exists before
// the constructor body creates the manager in it.
struct SoundManagerTest : ::testing::Test {
  SoundManagerTest() {
    Veltrane::Utillity::SingletonQuitState::ResetForTesting();
    manager = SoundManager::Instance();
  }
  ~SoundManagerTest() override { Veltrane::Utillity::SingletonQuitState::ResetForTesting(); }

  SoundObject* se(int i) const { return manager->seList()[static_cast<size_t>(i)].Get(); }
  // Counts what the voices report, not what can be heard: a voice that has lost its audio source
  // also says it is playing.
  int BusyVoices() const {
    int n = 0;
    for (int i = 0; i < SoundManager::kSECount; ++i) n += se(i)->IsPlaying() ? 1 : 0;
    return n;
  }

  testing_support::World world;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, CreatesOneMusicVoiceAndTwelveEffectVoices) {
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->BGM(), nullptr);
  EXPECT_EQ(manager->BGM()->gameObject()->name(), "BGM");
  ASSERT_EQ(manager->seList().size(), 12u);
  for (int i = 0; i < 12; ++i) {
    ASSERT_NE(se(i), nullptr);
    EXPECT_EQ(se(i)->gameObject()->name(), "SE");
    EXPECT_EQ(se(i)->transform().parent(), &manager->transform());
    EXPECT_NE(se(i)->audioSource(), nullptr);
    EXPECT_FALSE(se(i)->IsPlaying());
  }
  EXPECT_FALSE(manager->isPlaySE());  // off until a scene sets it
  EXPECT_EQ(SoundManager::Instance(), manager);
}

TEST_F(SoundManagerTest, ThirteenEffectsOnOneFrameDropTheLast) {
  SoundManager::SetPlaySEEnabled(true);
  // No step comes between the calls, so no clip can end and free a voice for the thirteenth.
  for (int i = 0; i < 13; ++i) SoundManager::PlaySE(Clip("se" + std::to_string(i)));
  EXPECT_EQ(BusyVoices(), 12);
  // In order, and the thirteenth took nobody's voice.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(se(i)->audioSource()->clip()->name(), "se" + std::to_string(i));

  // Once the first voice is done, the next effect gets exactly that one.
  se(0)->Stop();
  SoundManager::PlaySE(Clip("late"));
  EXPECT_EQ(se(0)->audioSource()->clip()->name(), "late");
  EXPECT_EQ(se(1)->audioSource()->clip()->name(), "se1");
}

TEST_F(SoundManagerTest, EffectVoiceFreesItselfWhenItsClipEnds) {
  SoundManager::SetPlaySEEnabled(true);
  // 1600 frames are exactly two steps of 800: still playing after the first, free after the
  // second.
  SoundManager::PlaySE(Clip("short", 1600), nullptr, false, 0.f, 0.4f);
  EXPECT_FLOAT_EQ(se(0)->audioSource()->volume(), 0.4f);
  EXPECT_FALSE(se(0)->audioSource()->loop());
  world.Step(1);
  EXPECT_TRUE(se(0)->IsPlaying());
  world.Step(1);
  EXPECT_FALSE(se(0)->IsPlaying());
  EXPECT_EQ(BusyVoices(), 0);
}

TEST_F(SoundManagerTest, EffectsSwitchedOffPlayNothing) {
  SoundManager::PlaySE(Clip("before any scene"));
  EXPECT_EQ(BusyVoices(), 0);
  SoundManager::SetPlaySEEnabled(true);
  SoundManager::SetPlaySEEnabled(false);
  for (int i = 0; i < 3; ++i) SoundManager::PlaySE(Clip("off"), &world.engine.CreateGameObject("cam")->transform());
  EXPECT_EQ(BusyVoices(), 0);
  // A null clip shows more than a silent voice would: no effect was handed to a voice at all, not
  // even one that was stopped again.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(se(i)->audioSource()->clip(), nullptr);
}

TEST_F(SoundManagerTest, PlayBGMForceRules) {
  struct Case {
    bool playing;  // music runs when the call comes
    bool isForce;
    const char* expectClip;
  };
  const Case cases[] = {
      {true, false, "old"},   // running music goes on untouched
      {true, true, "new"},    // restarted with the new clip
      {false, false, "new"},  // nothing plays: isForce does not matter
      {false, true, "new"},
  };
  for (const Case& c : cases) {
    SoundObject* bgm = manager->BGM();
    // Clear and a forced start give each case the same beginning, whatever the case before left
    // playing.
    SoundManager::Clear();
    SoundManager::PlayBGM(Clip("old", 48000), true, 0.f, true);
    // Six steps are 4800 frames, so the old clip stands at about 0.1 s. With the volume at 0.3,
    // untouched music can be told from a restart, which begins at 0.25 s and volume 1.
    world.Step(6);
    bgm->SetVolume(0.3f);
    if (!c.playing) SoundManager::StopBGM();
    const float timeBefore = bgm->audioSource()->time();

    SoundManager::PlayBGM(Clip("new", 48000), true, 0.25f, c.isForce);
    const std::string label = std::string(c.playing ? "playing" : "stopped") + (c.isForce ? "/force" : "");
    EXPECT_TRUE(bgm->IsPlaying()) << label;
    EXPECT_EQ(bgm->audioSource()->clip()->name(), c.expectClip) << label;
    if (std::string(c.expectClip) == "old") {
      EXPECT_FLOAT_EQ(bgm->audioSource()->volume(), 0.3f) << label;
      EXPECT_FLOAT_EQ(bgm->audioSource()->time(), timeBefore) << label;
    } else {
      EXPECT_FLOAT_EQ(bgm->audioSource()->volume(), 1.f) << label;
      EXPECT_FLOAT_EQ(bgm->audioSource()->time(), 0.25f) << label;
      EXPECT_TRUE(bgm->audioSource()->loop()) << label;
    }
  }
}

TEST_F(SoundManagerTest, ClearStopsAllAndResetsTheMusicVoice) {
  SoundManager::SetPlaySEEnabled(true);
  SoundManager::PlayBGM(Clip("music"));
  manager->BGM()->SetVolume(0.3f);
  for (int i = 0; i < 5; ++i) SoundManager::PlaySE(Clip("fx"));
  SoundManager::Clear();
  EXPECT_FALSE(manager->BGM()->IsPlaying());
  EXPECT_FLOAT_EQ(manager->BGM()->audioSource()->volume(), 1.f);
  EXPECT_EQ(manager->BGM()->owner(), nullptr);
  EXPECT_EQ(BusyVoices(), 0);
  // Effects stay allowed: Clear is not a setting.
  SoundManager::PlaySE(Clip("fx"));
  EXPECT_EQ(BusyVoices(), 1);
}

TEST_F(SoundManagerTest, VoiceClearForgetsItsOwnerAndVolume) {
  auto* owner = world.engine.CreateGameObject("owner");
  owner->transform().SetPosition({1.f, 2.f, 3.f});
  SoundObject* voice = se(3);
  // Played on the voice directly, which does not depend on the manager's effect switch, still off
  // here.
  voice->Play(Clip("x"), false, &owner->transform(), true, 0.f, 0.5f);
  EXPECT_EQ(voice->owner(), &owner->transform());
  voice->Clear();
  EXPECT_EQ(voice->owner(), nullptr);
  EXPECT_FLOAT_EQ(voice->audioSource()->volume(), 1.f);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(SoundManagerTest, VoiceTakesItsOwnersPositionAndFollowsOnlyWhenAsked) {
  auto* owner = world.engine.CreateGameObject("owner");
  owner->transform().SetPosition({1.f, 2.f, 3.f});
  SoundObject* follower = se(0);
  SoundObject* fixed = se(1);
  // Both voices loop, so they stay busy to the end of the test; the effect played through the
  // manager further down therefore lands on voice 2.
  follower->Play(Clip("a"), true, &owner->transform(), true, 0.f, 1.f);
  fixed->Play(Clip("b"), true, &owner->transform(), false, 0.f, 1.f);
  EXPECT_EQ(fixed->transform().position(), engine::Vector3(1.f, 2.f, 3.f));
  owner->transform().SetPosition({-4.f, 0.f, 9.f});
  // The follower picks up its owner's new position during the step, not at the moment the owner
  // moves.
  world.Step();
  EXPECT_EQ(follower->transform().position(), engine::Vector3(-4.f, 0.f, 9.f));
  EXPECT_EQ(fixed->transform().position(), engine::Vector3(1.f, 2.f, 3.f));

  // Through the manager an effect never follows, whatever the caller asks.
  SoundManager::SetPlaySEEnabled(true);
  SoundManager::PlaySE(Clip("c"), &owner->transform(), true);
  SoundObject* third = se(2);
  EXPECT_FALSE(third->isFollow());
  EXPECT_EQ(third->transform().position(), engine::Vector3(-4.f, 0.f, 9.f));

  // An owner destroyed mid-play leaves the voice where it was.
  world.engine.Destroy(owner);
  world.Step(2);
  EXPECT_EQ(follower->owner(), nullptr);
  EXPECT_EQ(follower->transform().position(), engine::Vector3(-4.f, 0.f, 9.f));
}

TEST_F(SoundManagerTest, MissingClipWarnsAndLeavesTheVoiceFree) {
  SoundManager::SetPlaySEEnabled(true);
  engine::LogCapture log;
  SoundManager::PlaySE(nullptr);
  SoundManager::PlayBGM(nullptr);
  // One warning from each of the two calls; both go through the voice's own Play, which is where
  // the null clip is caught.
  EXPECT_EQ(log.Count("Warning - SoundObject::Play() - AudioClip is null..."), 2);
  EXPECT_EQ(BusyVoices(), 0);
  EXPECT_FALSE(manager->BGM()->IsPlaying());
  SoundManager::PlaySE(Clip("next"));
  EXPECT_EQ(se(0)->audioSource()->clip()->name(), "next");
}

TEST_F(SoundManagerTest, VoiceWithoutAudioSourceIsNeverChosen) {
  SoundManager::SetPlaySEEnabled(true);
  world.engine.Destroy(se(0)->audioSource());
  world.Step();
  ASSERT_EQ(se(0)->audioSource(), nullptr);
  // Reporting "playing" without a source is what keeps this voice out of the search for a free
  // one. If it said false, it would be picked first and the effect would be lost.
  EXPECT_TRUE(se(0)->IsPlaying());
  SoundManager::PlaySE(Clip("fx"));
  EXPECT_EQ(se(1)->audioSource()->clip()->name(), "fx");
  // With "fx" that makes 21 effects for eleven working voices, so the last ten are dropped.
  for (int i = 0; i < 20; ++i) SoundManager::PlaySE(Clip("more"));
  EXPECT_EQ(BusyVoices(), 12);  // eleven real voices plus the broken one
}

TEST_F(SoundManagerTest, MissingMusicVoiceWarnsAndNothingElse) {
  world.engine.Destroy(manager->BGM()->gameObject());
  world.Step();
  ASSERT_EQ(manager->BGM(), nullptr);
  SoundManager::SetPlaySEEnabled(true);
  SoundManager::PlaySE(Clip("fx"));
  // The capture starts after the effect is played, so the three lines counted below come from the
  // three calls that follow.
  engine::LogCapture log;
  SoundManager::PlayBGM(Clip("music"));
  SoundManager::StopBGM();
  SoundManager::Clear();
  EXPECT_EQ(log.Count("Warning - SoundManager::PlayBGM() - BGM Sound Object is null..."), 1);
  // Two, because Clear stops the music by the same path as the direct StopBGM call and warns
  // again.
  EXPECT_EQ(log.Count("Warning - SoundManager::StopBGM() - BGM Sound Object is null..."), 2);
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(BusyVoices(), 0);  // Clear still stopped the effects
}

TEST_F(SoundManagerTest, SurvivesSceneLoads) {
  world.engine.sceneManager().Register("Other", [](engine::Engine& e) { e.CreateGameObject("thing"); });
  SoundManager::PlayBGM(Clip("music", 48000));
  world.engine.sceneManager().LoadScene("Other");
  // Two steps use up 1600 of the clip's 48000 frames, so music that has stopped was cut off by the
  // scene load and did not simply end.
  world.Step(2);
  EXPECT_EQ(SoundManager::Instance(), manager);
  ASSERT_NE(manager->BGM(), nullptr);
  EXPECT_TRUE(manager->BGM()->IsPlaying());
  EXPECT_EQ(manager->seList().size(), 12u);
  EXPECT_NE(se(11), nullptr);
}

TEST_F(SoundManagerTest, AfterQuitTheStaticsOnlyWarn) {
  // The manager is destroyed and the step completed before quit is signalled, so the calls below
  // find no instance and may not create a new one.
  world.engine.Destroy(manager->gameObject());
  world.Step();
  Veltrane::Utillity::SingletonQuitState::OnApplicationQuit();
  engine::LogCapture log;
  SoundManager::PlayBGM(Clip("music"));
  SoundManager::PlaySE(Clip("fx"));
  SoundManager::Clear();
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  EXPECT_EQ(log.Count("Warning - SoundManager::PlayBGM() - SoundManager Instance is null..."), 1);
  EXPECT_EQ(log.Count("Warning - SoundManager::PlaySE() - SoundManager Instance is null..."), 1);
  EXPECT_EQ(log.Count("Warning - SoundManager::Clear() - SoundManager Instance is null..."), 1);
}

}  // namespace
