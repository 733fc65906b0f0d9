// The carriers' reverse step, used by undo: the same motion as a tap run
// backwards, with the drive hooks around it, refused while a step is
// under way, and a tap and a step back together leave the carrier where
// it started.
#include <gtest/gtest.h>

#include "scenario_fixture.h"

namespace scenario {
namespace {

float Yaw(const engine::Transform& t) { return t.localEulerAngles().y; }

TEST_F(GameSceneTest, CarriersStepBackWithTheirOwnMotionAndDriveHooks) {
  const auto stage = StageBuilder()
                         .Rotate({-4.f, 0.f, 0.f}, LASER_LAUNCHER, 90.f, LaserTypes::RED)
                         .Move({0.f, 0.f, 4.f}, {0.f, 0.f, -4.f}, FOCUS)
                         .Table({4.f, 0.f, 0.f}, {{LASER_LAUNCHER, PlacementRotateTableContainer::FRONT, 0.f}})
                         .Focus({0.f, 6.f, 0.f})
                         .Build();
  Open(stage);
  auto* rotate = Placed<RotateContainer>().at(0);
  auto* move = Placed<MoveContainer>().at(0);
  auto* table = Placed<RotateTableContainer>().at(0);
  auto* turned = dynamic_cast<LaserLauncher*>(rotate->ChildGimmick());
  auto* slid = dynamic_cast<Focus*>(move->ChildGimmick());
  auto* carried = dynamic_cast<LaserLauncher*>(table->ChildGimmicks().at(0).Get());
  ASSERT_TRUE(turned && slid && carried);
  engine::Transform& root = *carried->transform().parent();
  const engine::Quaternion turnedStart = turned->transform().rotation();
  const engine::Quaternion rootStart = root.rotation();
  const Vector3 slidStart = slid->transform().position();

  ASSERT_TRUE(rotate->StepBack());
  ASSERT_TRUE(move->StepBack());
  ASSERT_TRUE(table->StepBack());
  EXPECT_FALSE(rotate->StepBack()) << "not while it turns";
  EXPECT_FALSE(move->StepBack());
  EXPECT_FALSE(table->StepBack());
  EXPECT_EQ(rotate->StepCount(), -1);
  EXPECT_EQ(move->StepCount(), -1);
  EXPECT_EQ(table->StepCount(), -1);
  w.Step();
  EXPECT_TRUE(rotate->IsDriving() && move->IsDriving() && table->IsDriving());
  EXPECT_FALSE(turned->IsLaunchedLaser()) << "the child is driven";
  EXPECT_FALSE(slid->IsHitLaserEnabled());
  EXPECT_FALSE(carried->IsLaunchedLaser());
  EXPECT_TRUE(Stage()->IsDrivingGimmick());

  // The same times as a tap: 0.3 s to slide, 0.5 s and 1.5 s to turn.
  w.Step(18);
  EXPECT_FALSE(move->IsDriving());
  EXPECT_TRUE(rotate->IsDriving());
  w.Step(12);
  EXPECT_FALSE(rotate->IsDriving());
  EXPECT_TRUE(table->IsDriving());
  WaitForCarriers();
  EXPECT_TRUE(turned->IsLaunchedLaser()) << "the drive has ended";
  EXPECT_TRUE(slid->IsHitLaserEnabled());
  EXPECT_TRUE(carried->IsLaunchedLaser());

  EXPECT_NEAR(Yaw(turned->transform()), 0.f, 1e-3f) << "90 degrees less";
  EXPECT_NEAR(Yaw(root), 270.f, 1e-3f);
  EXPECT_LT(glm::distance(slid->transform().position(), Vector3(0.f, 0.f, -4.f)), 1e-4f) << "the other point";
  EXPECT_EQ(move->movePointIndex(), 1);

  // A tap's step forward brings each back to where it began.
  for (ObjectBase* carrier : std::vector<ObjectBase*>{rotate, move, table}) carrier->OnTapEnter();
  WaitForCarriers();
  EXPECT_EQ(rotate->StepCount(), 0);
  EXPECT_EQ(move->StepCount(), 0);
  EXPECT_EQ(table->StepCount(), 0);
  EXPECT_GT(std::abs(glm::dot(turned->transform().rotation(), turnedStart)), 1.f - 1e-5f);
  EXPECT_GT(std::abs(glm::dot(root.rotation(), rootStart)), 1.f - 1e-5f);
  EXPECT_LT(glm::distance(slid->transform().position(), slidStart), 1e-4f);
}

TEST_F(GameSceneTest, ACarrierWithoutAChildTakesNoStepBack) {
  Open(StageBuilder().Rotate({0.f, 0.f, 0.f}, _NONE, 0.f).Move({2.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, _NONE)
           .Focus({0.f, 4.f, 0.f}).Build());
  EXPECT_FALSE(Placed<RotateContainer>().at(0)->StepBack());
  EXPECT_FALSE(Placed<MoveContainer>().at(0)->StepBack());
  EXPECT_EQ(Placed<RotateContainer>().at(0)->StepCount(), 0);
  EXPECT_FALSE(Stage()->IsDrivingGimmick());
}

}  // namespace
}  // namespace scenario
