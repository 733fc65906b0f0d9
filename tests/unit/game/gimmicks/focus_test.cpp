// Targets: counting lit targets once, the one-second rotation of the shown
// launcher, going dark one late update after the last hit, sound and
// vibration on the right changes, and the carrier hooks.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/platform/vibrator.h"
#include "game/audio/sound_manager.h"
#include "game/save/user_data_manager.h"
#include "game/stage/stage_data.h"
#include "game/util/singleton_behaviour.h"
#include "unit/game/gimmicks/gimmick_fixture.h"
#include "unit/game/save/save_fixture.h"

namespace gimmick_test {
namespace {

const Vector3 kForward(0.f, 0.f, 1.f);

// Settings from a throw-away save directory (vibration on, as on a first
// start), effects switched on, and a hit sound long enough to be still
// playing when the test counts the voices.
class FocusTest : public GimmickTest {
 protected:
  FocusTest() {
    Veltrane::Utillity::SingletonQuitState::ResetForTesting();
    Veltrane::UserDataManager::Instance()->Initialize(Veltrane::StageTable{});
    Veltrane::SoundManager::SetPlaySEEnabled(true);
    targetSettings->SetLaserHitSE(engine::AudioClip::Tone("hit", 440.f, 30.f, 0.1f, {}, 8000));
  }

  // A launcher that only lends its identity and colour: the test reports
  // its hits by hand, so the exact late update of each hit is known.
  LaserLauncher* Source(Laser::LASER_TYPE type) {
    auto* l = e.CreateGameObject("source")->AddComponent<LaserLauncher>();
    l->Setup(nullptr, Colour(type));
    return l;
  }

  int Vibrations() { return e.Get<engine::Vibrator>().count(); }
  static int SoundsPlaying() {
    int n = 0;
    for (const auto& voice : Veltrane::SoundManager::Instance()->seList())
      if (voice.Get() && voice->IsPlaying()) ++n;
    return n;
  }
  static Color Body(const Focus* f) {
    return f->gameObject()->GetComponent<engine::MeshRenderer>()->material()->GetColor("_BaseColor");
  }
  static Color Glow(const Focus* f) {
    return f->gameObject()->GetComponent<engine::MeshRenderer>()->material()->GetColor("_EmissiveColor");
  }
  int Lit() const { return gameMgr->focusHitCount(); }

  save_test::TempRoot m_tmp;
  save_test::ScopedEnv m_env{"GLINTMAZE_DATA_DIR", (m_tmp.root() / "data").c_str()};
  engine::LogCapture m_quiet;  // the counter icons are not in this scene
};

TEST_F(FocusTest, GoesDarkOneLateUpdateAfterItsLastHitAndCountsAgainOnRelighting) {
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::YELLOW);
  EXPECT_EQ(gameMgr->focusCountMax(), 1);
  Step();
  EXPECT_EQ(Lit(), 0);
  EXPECT_EQ(Body(f), Color(0.1f, 0.1f, 0.1f));

  f->OnHitLaser(a);
  Step();
  EXPECT_EQ(Lit(), 1);
  EXPECT_TRUE(f->IsHitLaserCount());
  EXPECT_EQ(f->ShownLaserLauncher(), a);
  EXPECT_EQ(gameMgr->CompleteTextImageColor(), Laser::YELLOW);
  EXPECT_EQ(Body(f), Color(1.f, 1.f, 1.f));
  EXPECT_EQ(Vibrations(), 1);
  EXPECT_EQ(SoundsPlaying(), 1);

  f->OnHitLaser(a);
  Step();
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(Vibrations(), 1) << "only passing from dark to lit vibrates";
  EXPECT_EQ(SoundsPlaying(), 1) << "the same launcher shown again plays nothing";

  Step();  // no hit since the last late update
  EXPECT_EQ(Lit(), 0);
  EXPECT_FALSE(f->IsHitLaserCount());
  EXPECT_EQ(f->ShownHitLaserLauncher(), nullptr);
  EXPECT_EQ(f->HitLaserIndex(), -1);
  EXPECT_EQ(Body(f), Color(0.1f, 0.1f, 0.1f));
  EXPECT_EQ(Glow(f), Color(0.f, 0.f, 0.f));

  f->OnHitLaser(a);
  Step();
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(Vibrations(), 2);
  EXPECT_EQ(SoundsPlaying(), 2);
  EXPECT_EQ(gameMgr->focusCountMax(), 1);
}

TEST_F(FocusTest, OnlyLaunchersLightATarget) {
  Focus* f = AddTarget({0, 0, 0});
  Probe* other = AddProbe({5, 5, 5});
  f->OnHitLaser(other);
  f->OnHitLaser(nullptr);
  Step();
  EXPECT_EQ(Lit(), 0);
  EXPECT_TRUE(f->HitLaserLaunchers().empty());
}

// Two launchers: counted once; the later arrival is shown first, then they
// take turns every second with a sound and an icon pulse on every change.
TEST_F(FocusTest, SeveralLaunchersCountOnceAndTakeTurnsEverySecond) {
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::RED);
  LaserLauncher* b = Source(Laser::GREEN);
  auto hitBoth = [&] {
    f->OnHitLaser(a);
    f->OnHitLaser(b);
  };
  hitBoth();
  Step();
  ASSERT_EQ(f->ShownLaserLauncher(), b);
  EXPECT_EQ(f->HitLaserIndex(), 1);
  EXPECT_EQ(gameMgr->CompleteTextImageColor(), Laser::GREEN);

  // Frames until the shown launcher changes.
  auto framesToSwitch = [&] {
    const LaserLauncher* shown = f->ShownLaserLauncher();
    for (int frames = 1; frames <= 90; ++frames) {
      hitBoth();
      Step();
      if (f->ShownLaserLauncher() != shown) return frames;
    }
    return -1;
  };
  const int first = framesToSwitch();
  // The arrival frame counts toward the first second.
  EXPECT_GE(first, 59);
  EXPECT_LE(first, 60);
  EXPECT_EQ(f->ShownLaserLauncher(), a);
  EXPECT_EQ(f->HitLaserIndex(), 0);
  EXPECT_EQ(gameMgr->CompleteTextImageColor(), Laser::RED);
  EXPECT_EQ(SoundsPlaying(), 2);

  // Every later switch after exactly 60 frames: float sums of 1/60 s never
  // stretch a second to 61 frames.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(framesToSwitch(), 60) << "switch " << n + 2;
  EXPECT_EQ(f->ShownLaserLauncher(), a);
  EXPECT_EQ(SoundsPlaying(), 10);
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(Vibrations(), 1);
}

TEST_F(FocusTest, ANewArrivalIsShownAtOnceAndALeavingOneHandsOver) {
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::RED);
  LaserLauncher* b = Source(Laser::BLUE);
  for (int i = 0; i < 30; ++i) {
    f->OnHitLaser(a);
    Step();
  }
  ASSERT_GT(f->HitLaserActiveIntervalTimer(), 0.4f);
  f->OnHitLaser(a);
  f->OnHitLaser(b);
  Step();
  EXPECT_EQ(f->ShownLaserLauncher(), b);
  EXPECT_NEAR(f->HitLaserActiveIntervalTimer(), kFrame, 1e-6f) << "a full interval for the newcomer";
  EXPECT_EQ(SoundsPlaying(), 2);

  for (int i = 0; i < 10; ++i) {
    f->OnHitLaser(a);
    f->OnHitLaser(b);
    Step();
  }
  f->OnHitLaser(a);  // b's beam has left
  Step();
  EXPECT_EQ(f->ShownLaserLauncher(), a);
  EXPECT_EQ(f->HitLaserIndex(), 0);
  EXPECT_NEAR(f->HitLaserActiveIntervalTimer(), kFrame, 1e-6f);
  EXPECT_EQ(f->HitLaserLaunchers().size(), 1u);
  EXPECT_EQ(SoundsPlaying(), 3);
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(Vibrations(), 1);
}

TEST_F(FocusTest, WhileItsCarrierDrivesItRefusesBeams) {
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::RED);
  f->OnHitLaser(a);
  Step();
  ASSERT_EQ(Lit(), 1);

  f->OnStartDriveContainer();
  f->OnHitLaser(a);
  Step();
  EXPECT_EQ(Lit(), 0);
  EXPECT_TRUE(f->HitLaserLaunchers().empty());

  f->OnEndDriveContainer();
  f->OnHitLaser(a);
  Step();
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(Vibrations(), 2);
}

TEST_F(FocusTest, GlowsInTheShownLaunchersColours) {
  colors->redMinEmissiveColor = Color(0.2f, 0.f, 0.f);
  colors->redMaxEmissiveColor = Color(1.f, 0.5f, 0.f);
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::RED);
  for (int i = 0; i < 31; ++i) {
    f->OnHitLaser(a);
    Step();
  }
  // The 31st late update runs at 0.5 s: t = (sin 0.5 + 1) / 2 = 0.739713.
  EXPECT_NEAR(Glow(f).r, 0.791770f, 1e-4f);
  EXPECT_NEAR(Glow(f).g, 0.369856f, 1e-4f);
  EXPECT_NEAR(Glow(f).b, 0.f, 1e-6f);
  EXPECT_FLOAT_EQ(Glow(f).a, 1.f);
}

TEST_F(FocusTest, WithoutAColourTableTheGlowIsBlackWithWarnings) {
  targetSettings->SetEnergyBoxColorTable(nullptr);
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* a = Source(Laser::RED);
  f->OnHitLaser(a);
  engine::LogCapture log;
  Step();
  EXPECT_EQ(log.Count("Warning - Focus::GetMaxEmissiveColor() - EnergyBoxColorTable is null..."), 1);
  EXPECT_EQ(log.Count("Warning - Focus::GetMinEmissiveColor() - EnergyBoxColorTable is null..."), 1);
  EXPECT_EQ(Glow(f), Color::Black());
  EXPECT_EQ(Lit(), 1);
}

// Real beams: hits are collected between two late updates of the target, so
// it lights and goes dark whichever of the two objects runs first, at most
// one frame apart.
TEST_F(FocusTest, EitherOrderOfLateUpdatesWorks) {
  for (bool targetFirst : {false, true}) {
    SCOPED_TRACE(targetFirst ? "target first" : "launcher first");
    Focus* f = nullptr;
    LaserLauncher* l = nullptr;
    if (targetFirst) f = AddTarget({0.f, 0.f, 5.f});
    l = AddLauncher({0, 0, 0}, kForward);
    if (!targetFirst) f = AddTarget({0.f, 0.f, 5.f});
    engine::GameObject* block = AddBlock({0.f, 50.f, 0.f});
    const int lag = targetFirst ? 1 : 0;

    // Face at 4.5: the segment is full at the fifth frame's trace.
    Step(4 + lag);
    EXPECT_EQ(Lit(), 0);
    Step();
    EXPECT_EQ(Lit(), 1);
    Step(20);

    block->transform().SetPosition({0.f, 0.f, 2.f});
    Step(lag);
    EXPECT_EQ(Lit(), 1);
    Step();
    EXPECT_EQ(Lit(), 0);

    for (engine::GameObject* o : {f->gameObject(), l->gameObject(), block}) e.Destroy(o);
    Step();
  }
}

TEST_F(FocusTest, TwoBeamsOnOneTargetCountItOnce) {
  Focus* f = AddTarget({0, 0, 0});
  LaserLauncher* red = AddLauncher({-5.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, Laser::RED);
  LaserLauncher* green = AddLauncher({0.f, 0.f, -5.f}, kForward, Laser::GREEN);
  Step(10);
  EXPECT_EQ(Lit(), 1);
  EXPECT_EQ(gameMgr->focusCountMax(), 1);
  ASSERT_EQ(f->HitLaserLaunchers().size(), 2u);
  // Both arrived in one frame; the second hit of that frame is shown.
  EXPECT_EQ(f->ShownLaserLauncher(), green);
  EXPECT_EQ(f->HitLaserLaunchers()[0].owner.Get(), red);
  EXPECT_EQ(Vibrations(), 1);
}

// A launcher removed from the stage while its beam lights a target no longer
// lights it, even when its last hit is still fresh.
TEST_F(FocusTest, ALauncherThatIsGoneStopsLightingTheTarget) {
  Focus* f = AddTarget({0.f, 0.f, 5.f});
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  Step(10);
  ASSERT_EQ(Lit(), 1);
  // Destroyed at the end of the next frame, after its late update hit the
  // target again.
  e.Destroy(l->gameObject(), 0.001f);
  Step();
  EXPECT_EQ(f->HitLaserLaunchers().size(), 1u);
  Step();
  EXPECT_EQ(Lit(), 0);
  EXPECT_TRUE(f->HitLaserLaunchers().empty());
  Step(3);
  EXPECT_EQ(Lit(), 0);
}

}  // namespace
}  // namespace gimmick_test
