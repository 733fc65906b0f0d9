// What the three carriers share: a tap drives the child for exactly the
// move or turn time, taps during a drive change nothing, a finger kept on
// the carrier chains drives without ever releasing the child, and the
// completion judge waits for the drive. Each carrier is placed from stage
// data by the real stage manager with one probe child.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "carrier_fixture.h"
#include "game/play/complete_judge_manager.h"
#include "support/alloc_counter.h"

namespace carrier_test {
namespace {

struct Rig {
  ObjectBase* carrier = nullptr;
  DriveProbe* child = nullptr;
  Veltrane::StageManager* stage = nullptr;
};

struct CarrierCase {
  std::string name;
  int defaultFrames;  // the default drive time at 60 fps
  // Builds the carrier; a positive time replaces the template's default.
  std::function<Rig(CarrierWorld&, float)> build;
  // How far the child is from where `steps` whole drives leave it
  // (distance in units or angle in degrees).
  std::function<float(const Rig&, int)> stepError;
};

void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.name; }

std::shared_ptr<ObjectParam> ChildRecord() { return std::make_shared<ObjectParam>(); }

const Vector3 kStart{0.f, 0.f, 0.f};
const Vector3 kEnd{0.f, 0.f, 3.f};

Rig BuildMove(CarrierWorld& cw, float time) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  auto* tpl = cw.AddMoveContainerTemplate();
  if (time > 0.f) tpl->GetComponent<MoveContainer>()->SetMoveTime(time);
  auto data = std::make_shared<Veltrane::StageData>();
  auto rec = std::make_shared<Veltrane::PlacementMoveContainer>();
  rec->startPoint = kStart;
  rec->endPoint = kEnd;
  rec->childObjectKind = Veltrane::REFLECTOR;
  rec->childParam = ChildRecord();
  data->moveContainers.push_back(rec);
  Rig r;
  r.stage = cw.BuildStage(data);
  auto* mc = dynamic_cast<MoveContainer*>(r.stage->gimmicks().at(0).Get());
  r.carrier = mc;
  r.child = mc ? dynamic_cast<DriveProbe*>(mc->ChildGimmick()) : nullptr;
  return r;
}

Rig BuildRotate(CarrierWorld& cw, float time) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  auto* tpl = cw.AddRotateContainerTemplate();
  if (time > 0.f) tpl->GetComponent<RotateContainer>()->SetRotateTime(time);
  auto data = std::make_shared<Veltrane::StageData>();
  auto rec = std::make_shared<Veltrane::PlacementRotateContainer>();
  rec->childObjectKind = Veltrane::REFLECTOR;
  rec->childParam = ChildRecord();
  data->rotateContainers.push_back(rec);
  Rig r;
  r.stage = cw.BuildStage(data);
  auto* rc = dynamic_cast<RotateContainer*>(r.stage->gimmicks().at(0).Get());
  r.carrier = rc;
  r.child = rc ? dynamic_cast<DriveProbe*>(rc->ChildGimmick()) : nullptr;
  return r;
}

Rig BuildTable(CarrierWorld& cw, float time) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  auto* tpl = cw.AddTableTemplate();
  if (time > 0.f) tpl->GetComponent<RotateTableContainer>()->SetRotateTime(time);
  auto data = std::make_shared<Veltrane::StageData>();
  auto rec = std::make_shared<PlacementRotateTableContainer>();
  auto child = std::make_shared<PlacementRotateTableContainer::ChildObjectParam>();
  child->childObjectKind = Veltrane::REFLECTOR;
  child->positionDir = Dir::FRONT;
  child->childParam = ChildRecord();
  rec->childObjectParams.push_back(child);
  data->rotateTableContainers.push_back(rec);
  Rig r;
  r.stage = cw.BuildStage(data);
  auto* tc = dynamic_cast<RotateTableContainer*>(r.stage->gimmicks().at(0).Get());
  r.carrier = tc;
  r.child = tc && !tc->ChildGimmicks().empty() ? dynamic_cast<DriveProbe*>(tc->ChildGimmicks()[0].Get()) : nullptr;
  return r;
}

float MoveError(const Rig& r, int steps) {
  return glm::distance(r.child->transform().position(), steps % 2 == 0 ? kStart : kEnd);
}

float TurnError(const Rig& r, int steps) {
  return AngleBetween(r.child->transform().localRotation(), Yaw(90.f * static_cast<float>(steps)));
}

float TableError(const Rig& r, int steps) {
  // The child rides the turning root from the front (0, 0, 2): a quarter
  // turn of positive yaw carries +z to +x.
  const Vector3 sides[4] = {{0.f, 0.f, 2.f}, {2.f, 0.f, 0.f}, {0.f, 0.f, -2.f}, {-2.f, 0.f, 0.f}};
  return glm::distance(r.child->transform().position(), sides[steps % 4]);
}

// Units or degrees; one frame before the end of a 1.5 s drive the child is
// still 4e-4 units (or 0.01 degrees) short.
constexpr float kArrived = 1e-4f;

class CarrierDriveTest : public testing::TestWithParam<CarrierCase> {};

TEST_P(CarrierDriveTest, DrivesForExactlyItsTimeWithTheChildToldAroundIt) {
  const CarrierCase& c = GetParam();
  struct Timing {
    float seconds;  // 0: the template's default
    int frames;
  };
  for (const Timing timing : {Timing{0.f, c.defaultFrames}, Timing{0.25f, 15}, Timing{1.f, 60}, Timing{1.5f, 90}}) {
    SCOPED_TRACE("drive time " + std::to_string(timing.seconds));
    CarrierWorld cw;
    const auto clip = cw.EnableDriveSound();
    Rig r = c.build(cw, timing.seconds);
    ASSERT_NE(r.child, nullptr);
    if (auto* mc = dynamic_cast<MoveContainer*>(r.carrier)) mc->SetDriveSE(clip);
    if (auto* rc = dynamic_cast<RotateContainer*>(r.carrier)) rc->SetDriveSE(clip);
    if (auto* tc = dynamic_cast<RotateTableContainer*>(r.carrier)) tc->SetDriveSE(clip);

    const int64_t tapFrame = engine::Time::frameCount();
    r.carrier->OnTapEnter();
    EXPECT_EQ(r.child->startFrames, std::vector<int64_t>{tapFrame}) << "told at the tap";
    EXPECT_TRUE(r.carrier->IsDriving());
    EXPECT_EQ(CarrierWorld::VoicesPlaying(clip, &r.carrier->transform()), 1) << "one drive sound from the carrier";

    for (int f = 1; f < timing.frames; ++f) {
      cw.w.Step();
      ASSERT_TRUE(r.carrier->IsDriving()) << "stopped early, at frame " << f;
    }
    EXPECT_GT(c.stepError(r, 1), kArrived) << "not there one frame before the end";
    cw.w.Step();
    EXPECT_FALSE(r.carrier->IsDriving()) << "still driving after " << timing.frames << " frames";
    EXPECT_LT(c.stepError(r, 1), kArrived) << "arrives exactly on the last frame";
    EXPECT_TRUE(r.child->endFrames.empty()) << "the end is told one frame after arrival";
    EXPECT_TRUE(r.child->isDriven);

    cw.w.Step();
    EXPECT_EQ(r.child->endFrames, std::vector<int64_t>{tapFrame + timing.frames + 1});
    cw.w.Step(10);
    EXPECT_EQ(r.child->startFrames.size(), 1u);
    EXPECT_EQ(r.child->endFrames.size(), 1u);
    EXPECT_LT(c.stepError(r, 1), kArrived) << "rests where it arrived";
  }
}

TEST_P(CarrierDriveTest, TapsDuringADriveNeitherRestartNorQueueIt) {
  const CarrierCase& c = GetParam();
  CarrierWorld cw;
  Rig r = c.build(cw, 0.f);
  ASSERT_NE(r.child, nullptr);
  const int n = c.defaultFrames;
  r.carrier->OnTapEnter();
  for (int f = 1; f <= n; ++f) {
    cw.w.Step();
    if (f == 1 || f == n / 2 || f == n - 1) {
      r.carrier->OnTapEnter();
      r.child->OnTapEnter();
      r.carrier->OnTapStay(Vector3(0.f));
    }
  }
  EXPECT_FALSE(r.carrier->IsDriving()) << "the first drive ends on time";
  EXPECT_LT(c.stepError(r, 1), kArrived) << "one step, not two, not back";
  cw.w.Step(n + 5);
  EXPECT_FALSE(r.carrier->IsDriving()) << "no queued drive";
  EXPECT_EQ(r.child->startFrames.size(), 1u);
  EXPECT_EQ(r.child->endFrames.size(), 1u);
  EXPECT_LT(c.stepError(r, 1), kArrived);
}

TEST_P(CarrierDriveTest, TapsOnTheChildDriveTheCarrier) {
  const CarrierCase& c = GetParam();
  CarrierWorld cw;
  Rig r = c.build(cw, 0.f);
  ASSERT_NE(r.child, nullptr);
  EXPECT_EQ(r.child->carrier(), r.carrier) << "the child knows its carrier";
  EXPECT_EQ(r.child->setupCalls, 1);
  r.child->OnTapEnter();
  EXPECT_TRUE(r.carrier->IsDriving());
  cw.w.Step(c.defaultFrames + 1);
  EXPECT_LT(c.stepError(r, 1), kArrived);
}

// Behaviours run in creation order; a finger that taps before the carrier's
// step and one that taps after it must both chain the drives.
TEST_P(CarrierDriveTest, AHeldFingerChainsDrivesAndKeepsTheChildDriven) {
  const CarrierCase& c = GetParam();
  const int n = c.defaultFrames;
  for (const bool fingerFirst : {true, false}) {
    SCOPED_TRACE(fingerFirst ? "finger before carrier" : "finger after carrier");
    CarrierWorld cw;
    Finger* finger = fingerFirst ? cw.AddFinger(nullptr) : nullptr;
    Rig r = c.build(cw, 0.f);
    ASSERT_NE(r.child, nullptr);
    if (!finger) finger = cw.AddFinger(nullptr);
    finger->target = r.carrier;

    // Drives begin on frames 1, n + 1 and 2n + 1 whichever runs first.
    finger->held = true;
    for (int f = 1; f <= 2 * n + 2; ++f) {
      cw.w.Step();
      ASSERT_TRUE(r.child->isDriven) << "released at frame " << f;
    }
    EXPECT_EQ(r.child->startFrames.size(), 3u);
    EXPECT_TRUE(r.child->endFrames.empty());

    finger->held = false;
    ASSERT_TRUE(cw.w.backend.StepUntil([&] { return !r.carrier->IsDriving(); }, n + 1));
    EXPECT_LT(c.stepError(r, 3), kArrived) << "three whole drives";
    EXPECT_TRUE(r.child->endFrames.empty());
    const int64_t arrival = engine::Time::frameCount();
    cw.w.Step(5);
    EXPECT_EQ(r.child->endFrames, std::vector<int64_t>{arrival + 1});
    EXPECT_EQ(r.child->startFrames.size(), 3u);
  }
}

TEST_P(CarrierDriveTest, TheCompletionJudgeWaitsForTheDrive) {
  const CarrierCase& c = GetParam();
  CarrierWorld cw;
  Rig r = c.build(cw, 0.f);
  ASSERT_NE(r.child, nullptr);
  auto* judge = cw.w.engine.CreateGameObject("Judge")->AddComponent<Veltrane::CompleteJudgeManager>();
  judge->SetGameManager(cw.gm);
  judge->SetStageManager(r.stage);
  // One target, lit from the start: only the drive can hold the clear off.
  cw.gm->AddFocusCountMax();
  cw.gm->AddFocusHitCount(1);
  cw.gm->StartGame();
  r.carrier->OnTapEnter();
  cw.w.Step(c.defaultFrames - 1);
  EXPECT_FALSE(judge->IsCleared()) << "cleared mid-drive";
  cw.w.Step();
  EXPECT_TRUE(judge->IsCleared()) << "cleared on the frame the drive ends";
}

TEST_P(CarrierDriveTest, FramesOfADriveAllocateNothing) {
  const CarrierCase& c = GetParam();
  CarrierWorld cw;
  Rig r = c.build(cw, 0.f);
  ASSERT_NE(r.child, nullptr);
  cw.w.Step(2);  // every first-frame step done
  r.carrier->OnTapEnter();
  testing_support::AllocationCount count;
  cw.w.Step(c.defaultFrames + 5);  // the drive, the arrival and the end notice
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_EQ(r.child->endFrames.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Carriers, CarrierDriveTest,
                         testing::Values(CarrierCase{"MoveContainer", 18, BuildMove, MoveError},
                                         CarrierCase{"RotateContainer", 30, BuildRotate, TurnError},
                                         CarrierCase{"RotateTableContainer", 90, BuildTable, TableError}),
                         [](const testing::TestParamInfo<CarrierCase>& param) { return param.param.name; });

}  // namespace
}  // namespace carrier_test
