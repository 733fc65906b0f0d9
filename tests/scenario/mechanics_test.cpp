// One stage per mechanic, made in the test and played in the real game
// scene with the game's own templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/gimmicks/laser.h"
#include "game/stage/stage_io.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using Side = PlacementRotateTableContainer::POSITION_DIR;
using L = LaserTypes;

TEST_F(GameSceneTest, AMoveContainerSlidesABlockOutOfTheBeam) {
  Open(StageBuilder()
           .Launcher({-4.f, 0.f, 0.f}, 90.f, L::RED)
           .Move({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}, BLOCK)
           .Focus({4.f, 0.f, 0.f})
           .Build());
  MoveContainer* carrier = Placed<MoveContainer>().at(0);
  ObjectBase* block = carrier->ChildGimmick();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(carrier->transform().GetChild(2), &block->transform()) << "the carried object is child 2";
  Focus* target = Placed<Focus>().at(0);
  w.Step(30);
  EXPECT_FALSE(target->IsHitLaserCount()) << "the block stops the beam";

  ASSERT_TRUE(Tap(block, carrier));
  while (carrier->IsDriving()) {
    EXPECT_FALSE(Game()->IsCompleted());
    w.Step();
  }
  EXPECT_TRUE(StepUntilClear(60));
  EXPECT_LT(glm::length(block->transform().position() - Vector3(0.f, 0.f, 2.f)), 1e-4f);
  EXPECT_TRUE(target->IsHitLaserCount());
  w.Step();
  EXPECT_EQ(CounterText(), "1 / 1");
}

TEST_F(GameSceneTest, ATurntableBringsAMirrorIntoTheBeam) {
  // The beam runs along z = 2 and stops at the front mirror, which faces
  // across it. One quarter turn brings the left mirror to the front, turned
  // to send the beam on to the target.
  Open(StageBuilder()
           .Launcher({-4.f, 0.f, 2.f}, 90.f)
           .Table({0.f, 0.f, 0.f}, {{REFLECTOR, Side::FRONT, 0.f}, {REFLECTOR, Side::LEFT, 225.f}})
           .Focus({0.f, 0.f, 4.f})
           .Build());
  RotateTableContainer* table = Placed<RotateTableContainer>().at(0);
  ASSERT_EQ(table->ChildGimmicks().size(), 2u);
  EXPECT_TRUE(table->transform().Find("Line1")->gameObject()->activeSelf());
  EXPECT_FALSE(table->transform().Find("Line2")->gameObject()->activeSelf());
  Focus* target = Placed<Focus>().at(0);
  w.Step(30);
  EXPECT_FALSE(target->IsHitLaserCount());

  ASSERT_TRUE(Tap(table->ChildGimmicks()[0].Get(), table));
  int turnFrames = 0;
  while (table->IsDriving()) {
    EXPECT_FALSE(Game()->IsCompleted());
    w.Step();
    ++turnFrames;
  }
  EXPECT_NEAR(turnFrames, 89, 1) << "a 1.5 s turn";
  EXPECT_TRUE(StepUntilClear(60));
  ObjectBase* broughtIn = table->ChildGimmicks()[1].Get();
  EXPECT_LT(glm::length(broughtIn->transform().position() - Vector3(0.f, 0.f, 2.f)), 1e-3f);
}

TEST_F(GameSceneTest, TwoColoursOnOneTargetCountOnceAndTakeTurnsBeingShown) {
  Open(StageBuilder()
           .Launcher({-4.f, 0.f, 0.f}, 90.f, L::RED)
           .Launcher({0.f, 0.f, -4.f}, 0.f, L::GREEN)
           .Focus({0.f, 0.f, 0.f})
           .Focus({4.f, 0.f, 4.f})
           .Build(),
       0, 1);  // no tutorial to tap through: the beams are timed from the start
  Focus* target = Placed<Focus>().at(0);
  ASSERT_TRUE(w.backend.StepUntil([&] { return target->HitLaserLaunchers().size() == 2; }, 120));
  // The target counts itself at its next late update, the counter shows it
  // on the frame after.
  w.Step(2);
  EXPECT_EQ(Game()->focusHitCount(), 1);
  EXPECT_EQ(CounterText(), "1 / 2");

  auto shown = [&] { return target->ShownLaserLauncher()->LaserType(); };
  const L::LASER_TYPE first = shown();
  w.Step(30);
  EXPECT_EQ(shown(), first);
  EXPECT_EQ(Game()->CompleteTextImageColor(), first);
  w.Step(60);
  const L::LASER_TYPE second = shown();
  EXPECT_NE(second, first);
  EXPECT_EQ(Game()->CompleteTextImageColor(), second);
  w.Step(60);
  EXPECT_EQ(shown(), first);
  EXPECT_EQ(Game()->focusHitCount(), 1);
}

TEST_F(GameSceneTest, ATargetOnACarrierGoesDarkWhileItMoves) {
  // A second, unreachable target keeps the stage from clearing.
  Open(StageBuilder()
           .Launcher({-4.f, 0.f, 0.f}, 90.f)
           .Move({0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, FOCUS)
           .Focus({4.f, 0.f, 4.f})
           .Build());
  MoveContainer* carrier = Placed<MoveContainer>().at(0);
  auto* target = dynamic_cast<Focus*>(carrier->ChildGimmick());
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(w.backend.StepUntil([&] { return target->IsHitLaserCount(); }, 60));
  w.Step();
  EXPECT_EQ(CounterText(), "1 / 2");

  ASSERT_TRUE(Tap(target, carrier));
  EXPECT_FALSE(target->IsHitLaserCount()) << "dark from the first frame of the move";
  EXPECT_EQ(Game()->focusHitCount(), 0);
  WaitForCarriers();
  w.Step(30);
  EXPECT_FALSE(target->IsHitLaserCount()) << "out of the beam at the other point";
  EXPECT_EQ(CounterText(), "0 / 2");

  ASSERT_TRUE(Tap(target, carrier));
  WaitForCarriers();
  ASSERT_TRUE(w.backend.StepUntil([&] { return target->IsHitLaserCount(); }, 30));
  w.Step();
  EXPECT_EQ(CounterText(), "1 / 2");
  EXPECT_FALSE(Game()->IsCompleted());
}

TEST_F(GameSceneTest, BeamsAndTapsPassThroughBlocks) {
  // Seen from -x: one through-block stands between the camera and the
  // mirror, another in the beam's path.
  Open(StageBuilder()
           .Camera(PlayerCameraTypes::NEAR, {0.f, 90.f, 0.f})
           .Launcher({0.f, 0.f, -4.f}, 0.f)
           .ThroughBlock({0.f, 0.f, -2.f})
           .ThroughBlock({-2.f, 0.f, 0.f})
           .Rotate({0.f, 0.f, 0.f}, REFLECTOR, 45.f)
           .Focus({4.f, 0.f, 0.f})
           .Build());
  RotateContainer* carrier = Placed<RotateContainer>().at(0);
  w.Step(30);
  EXPECT_FALSE(Placed<Focus>()[0]->IsHitLaserCount());
  const Vector3 eye = engine::Camera::main()->transform().position();
  ASSERT_LT(std::abs(eye.y) + std::abs(eye.z), 1e-3f) << "the camera looks along +x";

  ASSERT_TRUE(Tap(carrier->ChildGimmick(), carrier));
  EXPECT_TRUE(StepUntilClear(120));
}

TEST_F(GameSceneTest, ALongChainOfMirrorsReachesItsTarget) {
  // A staircase of 17 mirrors: the beam needs 18 segments.
  StageBuilder b;
  b.Launcher({0.f, 0.f, 0.f}, 90.f);
  for (int k = 1; k <= 9; ++k) {
    const float x = 2.f * static_cast<float>(k);
    b.Mirror({x, 0.f, x - 2.f}, 315.f);      // +x -> +z
    if (k < 9) b.Mirror({x, 0.f, x}, 135.f);  // +z -> +x
  }
  b.Focus({18.f, 0.f, 18.f});
  Open(b.Build());
  LaserLauncher* launcher = Placed<LaserLauncher>().at(0);
  EXPECT_GE(launcher->LaserCount(), 16);
  EXPECT_TRUE(StepUntilClear(240));
  int active = 0;
  for (const auto& seg : launcher->Lasers()) active += seg && seg->gameObject()->activeSelf();
  EXPECT_EQ(active, 18);
}

TEST_F(GameSceneTest, ABeamGrowsAtOneHundredUnitsASecondAndReportsItsHitWhenFull) {
  // The target's surface is 4 units from the launch point.
  // From the scene's first frame: beams grow while the scene still fades in.
  OpenScene(StageBuilder().Launcher({0.f, 0.f, 0.f}, 0.f).Focus({0.f, 0.f, 5.15f}).Focus({4.f, 0.f, 4.f}).Build());
  LaserLauncher* launcher = Placed<LaserLauncher>().at(0);
  Focus* target = Placed<Focus>().at(0);
  ASSERT_FALSE(launcher->Lasers().empty());
  Laser* seg = launcher->Lasers()[0].Get();
  engine::GameObject* spark = launcher->LaserHitSparkObjects().at(0).Get();

  std::vector<float> lengths;
  for (int frame = 0; frame < 30 && (lengths.empty() || lengths.back() < 4.f - 1e-4f); ++frame) {
    w.Step();
    if (seg->Length() > 0.f) {
      lengths.push_back(seg->Length());
      EXPECT_EQ(spark->activeSelf(), seg->Length() >= 4.f - 1e-4f) << "the spark shows once the segment is full";
      if (lengths.size() < 3) { EXPECT_FALSE(target->IsHitLaserCount()); }
    }
  }
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_NEAR(lengths[0], 100.f / 60.f, 1e-3f);
  EXPECT_NEAR(lengths[1], 200.f / 60.f, 1e-3f);
  EXPECT_NEAR(lengths[2], 4.f, 1e-3f);
  w.Step();
  EXPECT_TRUE(target->IsHitLaserCount());
}

// What a stage file may hold that the game has nothing to build from: a
// carried launcher of a colour outside 0-5, a carried object of a kind no
// template has, a turntable with eight children.
TEST_F(GameSceneTest, AStageFileWithUnbuildableEntriesStillPlays) {
  std::vector<StageBuilder::TableChild> eight = {
      {REFLECTOR, Side::FRONT, 0.f}, {BLOCK, Side::BACK, 0.f},     {LASER, Side::LEFT, 0.f},
      {REFLECTOR, Side::RIGHT, 0.f}, {FOCUS, Side::TOP, 0.f},      {BLOCK, Side::BOTTOM, 0.f},
      {REFLECTOR, Side::FRONT, 0.f}, {REFLECTOR, Side::BACK, 0.f}};
  const auto built = StageBuilder()
                         .Rotate({0.f, 0.f, 4.f}, LASER_LAUNCHER, 0.f, 7)
                         .Move({2.f, 0.f, -4.f}, {4.f, 0.f, -4.f}, WARP_HALL)
                         .Table({-6.f, 0.f, 0.f}, eight)
                         .Build();
  const auto text = StageLoader::SaveToString(*built);
  ASSERT_TRUE(text.has_value());
  const auto stage = StageLoader::LoadFromString(*text, "Scenario/unbuildable");
  ASSERT_NE(stage, nullptr);

  engine::LogCapture log;
  Open(stage);
  EXPECT_EQ(log.Count("Warning - GameManager::GetLaserTemplate() - Laser Type Index is out of range..."), 1);
  EXPECT_EQ(log.Count("Warning - GameManager::GetLaserHitSparkTemplate() - Laser Type Index is out of range..."), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  ASSERT_EQ(Stage()->objects().size(), 3u);

  auto* launcher = dynamic_cast<LaserLauncher*>(Placed<RotateContainer>().at(0)->ChildGimmick());
  ASSERT_NE(launcher, nullptr);
  EXPECT_TRUE(launcher->Lasers().empty());
  EXPECT_EQ(Placed<MoveContainer>().at(0)->ChildGimmick(), nullptr);
  RotateTableContainer* table = Placed<RotateTableContainer>().at(0);
  EXPECT_EQ(table->ChildObjectParams().size(), 8u);
  EXPECT_EQ(table->ChildGimmicks().size(), 5u) << "six slots, one of a kind without a template";

  w.Step(30);
  EXPECT_EQ(launcher->EmissiveColor(), engine::Color::White()) << "no colour of its own: it glows white";
  ASSERT_TRUE(Tap(launcher, Placed<RotateContainer>()[0]));
  ASSERT_TRUE(Tap(table->ChildGimmicks()[0].Get(), table));
  WaitForCarriers();
  w.Step(30);
  EXPECT_TRUE(Game()->IsPlay());
}

}  // namespace
}  // namespace scenario
