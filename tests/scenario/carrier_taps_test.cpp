// Carriers answer the finger on their whole body, and beams pass those
// bodies as before: real pointer presses at the screen positions of points
// on a ring, along a track, on a hub and its spokes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "game/gimmicks/laser.h"
#include "game/gimmicks/through_block.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using Side = PlacementRotateTableContainer::POSITION_DIR;

// A target no beam reaches keeps the stage in play.
constexpr Vector3 kUnlitTarget{6.f, 0.f, 6.f};

class CarrierTapsTest : public GameSceneTest {
 protected:
  // Presses and releases at `world`'s pixel; answers whether `carrier`
  // started to drive, and lets it come to rest.
  bool PressAt(const Vector3& world, ObjectBase* carrier) {
    const bool driving = TapPixel(ScreenOf(world), carrier);
    WaitForCarriers();
    return driving;
  }
  // What the player's input selects at `world`'s pixel.
  ObjectBase* SelectedAt(const Vector3& world) const {
    return PlayerController::TappedObjectAt(*engine::Camera::main(), ScreenOf(world));
  }
};

// Points round a ring of `radius` about `centre`, lying flat.
std::vector<Vector3> Ring(const Vector3& centre, float radius, int count) {
  std::vector<Vector3> points;
  for (int i = 0; i < count; ++i) {
    const float a = 2.f * engine::Math::kPi * static_cast<float>(i) / static_cast<float>(count);
    points.push_back(centre + Vector3(std::cos(a), 0.f, std::sin(a)) * radius);
  }
  return points;
}

TEST_F(CarrierTapsTest, EveryPointSampledOnARotateContainersRingTurnsIt) {
  Open(StageBuilder().Camera(PlayerCameraTypes::NEAR, {30.f, 20.f, 0.f}).Rotate({0, 0, 0}, REFLECTOR, 45.f)
           .Focus(kUnlitTarget).Build());
  RotateContainer* carrier = Placed<RotateContainer>().at(0);
  const ObjectBase* mirror = carrier->ChildGimmick();
  int onTheRingItself = 0;
  float yaw = mirror->transform().localEulerAngles().y;
  for (const Vector3& p : Ring({0, 0, 0}, 0.7f, 12)) {
    SCOPED_TRACE(testing::Message() << "ring point " << p.x << ", " << p.z);
    if (SelectedAt(p) == carrier) ++onTheRingItself;
    ASSERT_TRUE(PressAt(p, carrier));
    const float turned = mirror->transform().localEulerAngles().y;
    EXPECT_NEAR(engine::Math::Repeat360(turned - yaw), 90.f, 0.01f);
    yaw = turned;
  }
  // Most ring points show the ring, not the mirror in front of it.
  EXPECT_GE(onTheRingItself, 8);
}

TEST_F(CarrierTapsTest, TapsAlongAMoveTrackAndOnItsEmptyEndSlideTheChild) {
  const Vector3 from{-2, 0, 0}, to{2, 0, 0};
  Open(StageBuilder().Camera(PlayerCameraTypes::NEAR, {30.f, 0.f, 0.f}).Move(from, to, BLOCK)
           .Focus(kUnlitTarget).Build());
  MoveContainer* carrier = Placed<MoveContainer>().at(0);
  const ObjectBase* block = carrier->ChildGimmick();
  ASSERT_NE(block, nullptr);
  const std::vector<Vector3> ringOffsets = Ring({0, 0, 0}, 0.55f, 4);
  for (int tap = 0; tap < 8; ++tap) {
    const Vector3 before = block->transform().position();
    const bool atStart = glm::distance(before, from) < 0.01f;
    // Along the track, clear of the block at either end; then on the ring
    // of the end the block is not at.
    const Vector3 p = tap < 4 ? from + (to - from) * (0.3f + 0.13f * static_cast<float>(tap))
                              : (atStart ? to : from) + ringOffsets[static_cast<size_t>(tap - 4)];
    SCOPED_TRACE(testing::Message() << "tap " << tap << " at " << p.x << ", " << p.z);
    EXPECT_EQ(SelectedAt(p), carrier);
    ASSERT_TRUE(PressAt(p, carrier));
    EXPECT_LT(glm::distance(block->transform().position(), atStart ? to : from), 1e-3f);
  }
}

TEST_F(CarrierTapsTest, TheHubAndEverySpokeOfATurntableTurnIt) {
  const Vector3 hub{0, 0, 0};
  Open(StageBuilder().Camera(PlayerCameraTypes::NEAR, {40.f, 15.f, 0.f})
           .Table(hub, {{REFLECTOR, Side::FRONT, 0.f}, {BLOCK, Side::LEFT, 0.f}, {FOCUS, Side::RIGHT, 0.f}})
           .Focus(kUnlitTarget).Build());
  RotateTableContainer* table = Placed<RotateTableContainer>().at(0);
  ASSERT_EQ(table->ChildGimmicks().size(), 3u);
  std::vector<Vector3> points = {hub};
  // Half-way out along each spoke, where it turns to after each tap.
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    const Vector3 spoke = table->ChildGimmicks()[static_cast<size_t>(turn)]->transform().position() - hub;
    const Vector3 midway = hub + spoke * 0.55f;
    EXPECT_EQ(SelectedAt(midway), table);
    ASSERT_TRUE(PressAt(midway, table));
  }
  EXPECT_EQ(SelectedAt(hub), table);
  EXPECT_TRUE(PressAt(hub, table));
}

TEST_F(CarrierTapsTest, ACarriedThroughBlockTakesTapsWhileAFreeOneLetsThemPass) {
  // From straight ahead the free through-block hides the turning carrier
  // behind it; the carried one stands on its own.
  Open(StageBuilder().Camera(PlayerCameraTypes::NEAR, {0.f, 0.f, 0.f}).ThroughBlock({0, 0, -2})
           .Rotate({0, 0, 2}, BLOCK, 0.f).Rotate({-4, 0, 0}, THROUGH_BLOCK, 0.f).Focus(kUnlitTarget).Build());
  const auto carriers = Placed<RotateContainer>();
  ASSERT_EQ(carriers.size(), 2u);
  ObjectBase* glass = carriers[1]->ChildGimmick();
  ASSERT_NE(dynamic_cast<ThroughBlock*>(glass), nullptr);
  EXPECT_TRUE(Tap(glass, carriers[1])) << "the carried through-block";
  WaitForCarriers();
  EXPECT_TRUE(Tap(carriers[0]->ChildGimmick(), carriers[0])) << "through the free one in front";
}

// The beam's length to its target with and without carrier bodies across
// its path: a rotate container holding a through-block, a move track and a
// turntable's hub with its upright spoke.
TEST_F(CarrierTapsTest, ABeamPassesCarrierBodiesUnchanged) {
  auto beamTo = [&](const std::shared_ptr<StageData>& stage, bool& lit) {
    Open(stage);
    w.Step(120);
    auto* launcher = Placed<LaserLauncher>().at(0);
    lit = Placed<Focus>().at(0)->IsHitLaserCount();
    const Laser* first = launcher->Lasers().at(0).Get();
    return first ? first->Length() : -1.f;
  };
  const auto plain = [] {
    return StageBuilder().Camera(PlayerCameraTypes::MIDDLE, {30.f, 0.f, 0.f}).Launcher({-6, 0, 0}, 90.f)
        .Focus({6, 0, 0});
  };
  bool litPlain = false, litCrossed = false;
  const float alone = beamTo(plain().Build(), litPlain);
  const float crossed = beamTo(plain().Rotate({-2, 0, 0}, THROUGH_BLOCK, 0.f).Move({2, 0, -2}, {2, 0, 2}, BLOCK)
                                   .Table({0, 0, 0}, {{BLOCK, Side::TOP, 0.f}})
                                   .Build(),
                               litCrossed);
  // The bodies do stand in the beam's way: the player can tap them there.
  EXPECT_EQ(SelectedAt({2, 0, 0}), Placed<MoveContainer>().at(0));
  EXPECT_EQ(SelectedAt({0, 1, 0}), Placed<RotateTableContainer>().at(0));
  EXPECT_TRUE(litPlain);
  EXPECT_TRUE(litCrossed);
  EXPECT_GT(alone, 10.f);
  EXPECT_NEAR(crossed, alone, 1e-4f);
}

}  // namespace
}  // namespace scenario
