// The move container's own behaviour: where Setup puts the points, the
// track and the child, the eased slide, the track pattern, and carriers
// that end up with no child. Timing shared with the other carriers is in
// carrier_drive_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "carrier_fixture.h"

namespace carrier_test {
namespace {

// The counts below look for these exact texts in the captured log, so rewording either warning in
// MoveContainer means changing it here too.
const char* const kSetupLineWarning = "Warning - MoveContainer::SetupLineRenderer() - LineRendererMaterial is null...";
const char* const kReverseWarning = "Warning - MoveContainer::SetLineReverse() - LineRenderer Material is null...";

// Each test gets a fresh fixture from gtest, so templates, log counts and frames start anew. The
// templates a test needs must be added before Create, because the child is already there when
// Setup returns.
class MoveContainerTest : public testing::Test {
 protected:
  // A carrier placed directly, as the stage manager does, with `param`.
  MoveContainer* Create(std::shared_ptr<ObjectParam> param, engine::GameObject* tpl = nullptr) {
    // Without a template of its own a test gets the default one, whose line has a material.
    if (!tpl) tpl = cw.AddMoveContainerTemplate();
    auto* mc = cw.Place<MoveContainer>(tpl);
    // The child's record goes in before Setup, since that call makes the child and the record is
    // meant for it.
    mc->SetChildObjectParam(childRecord);
    mc->Setup(cw.gm, std::move(param));
    return mc;
  }
  // Packs a record the way Setup reads it: the two world points in vector1 and vector2, the
  // child's kind in int1. The child's own record uses the same fields differently, with vector1 as
  // its rotation.
  static std::shared_ptr<ObjectParam> Track(const Vector3& a, const Vector3& b, int32_t kind = Veltrane::REFLECTOR) {
    auto p = std::make_shared<ObjectParam>();
    p->vector1 = a;
    p->vector2 = b;
    p->int1 = kind;
    return p;
  }
  static engine::LineRenderer* Line(MoveContainer* mc) { return mc->gameObject()->GetComponent<engine::LineRenderer>(); }

  CarrierWorld cw;
  std::shared_ptr<ObjectParam> childRecord = std::make_shared<ObjectParam>();
};

TEST_F(MoveContainerTest, StageDataPlacesThePointsTheTrackAndTheChild) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  cw.AddMoveContainerTemplate();
  auto data = std::make_shared<Veltrane::StageData>();
  auto rec = std::make_shared<Veltrane::PlacementMoveContainer>();
  // The carrier's own placement must not leak into the world points.
  rec->position = {5.f, 0.f, 0.f};
  // The quarter turn and the offset above would visibly shift both points if they were taken as
  // local to the carrier.
  rec->rotation = {0.f, 90.f, 0.f};
  rec->startPoint = {1.f, 2.f, 3.f};
  rec->endPoint = {1.f, 2.f, 6.5f};
  rec->childObjectKind = Veltrane::REFLECTOR;
  rec->childParam = std::make_shared<ObjectParam>();
  rec->childParam->vector1 = {0.f, 45.f, 0.f};
  // Here int1 belongs to the child and is not its kind; the kind comes from childObjectKind, so
  // the 3 must not change what is made.
  rec->childParam->int1 = 3;
  data->moveContainers.push_back(rec);
  auto* mc = dynamic_cast<MoveContainer*>(cw.BuildStage(data)->gimmicks().at(0).Get());
  ASSERT_NE(mc, nullptr);

  ExpectNear(mc->GetMovePoint(0), rec->startPoint);
  ExpectNear(mc->GetMovePoint(1), rec->endPoint);
  // An index outside 0 and 1, on either side, gives the zero vector instead of failing.
  ExpectNear(mc->GetMovePoint(2), Vector3(0.f));
  ExpectNear(mc->GetMovePoint(-1), Vector3(0.f));
  EXPECT_EQ(mc->ChildGimmickKind(), Veltrane::REFLECTOR);
  EXPECT_EQ(mc->ChildObjectParam(), rec->childParam);

  // The tutorial and the tap marker find the child after the two points.
  engine::Transform* slot = mc->transform().GetChild(2);
  ASSERT_NE(slot, nullptr);
  auto* child = slot->gameObject()->GetComponent<DriveProbe>();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(mc->ChildGimmick(), child);
  EXPECT_EQ(child->carrier(), mc);
  EXPECT_EQ(child->receivedParam, rec->childParam) << "the stored record itself, not a copy";
  ExpectNear(child->transform().position(), rec->startPoint);
  EXPECT_LT(AngleBetween(child->transform().rotation(), engine::Math::Euler(0.f, 45.f, 0.f)), 1e-3f)
      << "a world rotation, whatever the carrier's own";

  engine::LineRenderer* line = Line(mc);
  ExpectNear(line->GetWorldPosition(0), rec->startPoint);
  ExpectNear(line->GetWorldPosition(1), rec->endPoint);
  engine::Material* m = mc->GetLineMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, line->material());
  // The track runs from z 3 to 6.5, so it is 3.5 long: the fraction is dropped to give 3, and
  // doubled that is 6.
  const engine::Vector4 tiling = m->GetVector("_Tiling");
  EXPECT_FLOAT_EQ(tiling.x, 6.f) << "whole units of the 3.5 long track, twice";
  EXPECT_FLOAT_EQ(tiling.y, 1.f);
  // Scrolling divides by the full length, not the whole units used for tiling: 0.5 / 3.5 is about
  // 0.143.
  EXPECT_FLOAT_EQ(m->GetVector("_ScrollSpeed").x, 0.5f / 3.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_IsReverse"), 0.f);
}

TEST_F(MoveContainerTest, TheTrackFollowsThePointsEveryFrame) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}));
  // The points hang under the carrier, so lifting it by 1 lifts both of them; the line has to pick
  // that up in the next frame without another Setup.
  mc->transform().SetPosition({0.f, 1.f, 0.f});
  cw.w.Step();
  ExpectNear(Line(mc)->GetWorldPosition(0), {0.f, 1.f, 0.f});
  ExpectNear(Line(mc)->GetWorldPosition(1), {0.f, 1.f, 2.f});
}

// The line sits on the carrier, here at x 3 and turned 90 degrees. World points written
// unconverted into a local-space line would come out at (3, 0, -1) and (7, 0, -1) instead of (1,
// 0, 0) and (1, 0, 4).
TEST_F(MoveContainerTest, ALineKeptInItsOwnSpaceIsStillDrawnBetweenThePoints) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  engine::GameObject* tpl = cw.AddMoveContainerTemplate();
  // Set on the template before Place, so the placed carrier starts out with a local-space line.
  tpl->GetComponent<engine::LineRenderer>()->SetUseWorldSpace(false);
  auto* mc = cw.Place<MoveContainer>(tpl, {3.f, 0.f, 0.f}, {0.f, 90.f, 0.f});
  mc->Setup(cw.gm, Track({1.f, 0.f, 0.f}, {1.f, 0.f, 4.f}));
  ExpectNear(Line(mc)->GetWorldPosition(0), {1.f, 0.f, 0.f});
  ExpectNear(Line(mc)->GetWorldPosition(1), {1.f, 0.f, 4.f});
}

TEST_F(MoveContainerTest, TheChildEasesOutAlongTheTrackAndBack) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  const Vector3 a{-1.f, 0.f, 0.f}, b{2.f, 3.f, 0.f};
  MoveContainer* mc = Create(Track(a, b));
  auto* child = dynamic_cast<DriveProbe*>(mc->ChildGimmick());
  ASSERT_NE(child, nullptr);
  // The tap starts the drive at once: the child counts as moving before any frame has been
  // stepped.
  mc->OnTapEnter();
  EXPECT_TRUE(child->IsMoving());
  EXPECT_TRUE(child->movingAtStart) << "marked moving before it is told of the drive";
  // Fast off the mark, slow into the point: u * (2 - u) of the way.
  int frame = 0;
  // A move lasts 18 frames, so u is frame / 18. Frame 1 gives 1/18 * 35/18 = 35/324, and frame 6
  // gives 1/3 * 5/3 = 5/9.
  for (const auto& [at, share] : std::vector<std::pair<int, float>>{{1, 35.f / 324.f}, {6, 5.f / 9.f}, {9, 0.75f}, {17, 323.f / 324.f}}) {
    // Only the frames since the last check are stepped: 1, 5, 3 and 8, which makes 17 and leaves
    // the arrival for the step after the loop.
    cw.w.Step(at - frame);
    frame = at;
    SCOPED_TRACE("frame " + std::to_string(at));
    ExpectNear(child->transform().position(), a + (b - a) * share);
    EXPECT_TRUE(child->IsMoving());
  }
  cw.w.Step();
  // The tolerance is tight because the child must land on the point itself; a frame earlier it is
  // still 1/324 of the way short.
  ExpectNear(child->transform().position(), b, 1e-6f);
  EXPECT_FALSE(child->IsMoving());
  EXPECT_EQ(mc->movePointIndex(), 1);

  cw.w.Step();  // the end of the drive is told; the next tap goes back
  mc->OnTapEnter();
  cw.w.Step(9);
  // Nine frames are half the time, so three quarters of the way back: from (2, 3, 0) to (-0.25,
  // 0.75, 0).
  ExpectNear(child->transform().position(), b + (a - b) * 0.75f);
  cw.w.Step(9);
  ExpectNear(child->transform().position(), a, 1e-6f);
  EXPECT_EQ(mc->movePointIndex(), 0);
}

// The 30 percent is of the time, not of the way. Measured along the eased way the flip would come
// on frame 3, where u * (2 - u) is already 11/36.
TEST_F(MoveContainerTest, ThePatternFlipsOncePerMoveAtThirtyPercent) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}));
  engine::Material* m = mc->GetLineMaterial();
  ASSERT_NE(m, nullptr);
  std::vector<std::pair<int, float>> changes;
  float shown = m->GetFloat("_IsReverse");
  mc->OnTapEnter();
  // The loop runs well past frame 37, so a flip while the carrier stands still would show up as an
  // extra entry.
  for (int f = 1; f <= 60; ++f) {
    // The first move fills frames 1 to 18 and its end is told in frame 19, so this tap comes just
    // before frame 20. Its sixth frame is 25.
    if (f == 20) mc->OnTapEnter();  // the second move: frames 20 to 37
    cw.w.Step();
    const float now = m->GetFloat("_IsReverse");
    if (now != shown) changes.emplace_back(f, now);
    shown = now;
  }
  // 0.3 of 0.3 s is 0.09 s, passed on the sixth frame of each move.
  const std::vector<std::pair<int, float>> expected{{6, 1.f}, {25, 0.f}};
  EXPECT_EQ(changes, expected);
  EXPECT_FALSE(mc->isLineReverse());
}

TEST_F(MoveContainerTest, ATrackWithoutMaterialWarnsButTheChildStillMoves) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}), cw.AddMoveContainerTemplate(nullptr));
  // Setup itself checks the material once, before any frame has run; the 18 frames below add one
  // warning each, hence 19.
  EXPECT_EQ(cw.log.Count(kSetupLineWarning), 1);
  mc->OnTapEnter();
  cw.w.Step(18);
  EXPECT_EQ(cw.log.Count(kSetupLineWarning), 19) << "checked on every frame";
  EXPECT_EQ(cw.log.Count(kReverseWarning), 1) << "one flip per move";
  ExpectNear(mc->ChildGimmick()->transform().position(), {0.f, 0.f, 3.f});
}

// With a length of zero the speed 0.5 / length has no finite value, so the carrier must give
// exactly 0. The move is still timed as usual and ends after 18 frames.
TEST_F(MoveContainerTest, PointsOnTopOfEachOtherScrollNotAtAll) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({1.f, 1.f, 1.f}, {1.f, 1.f, 1.f}));
  engine::Material* m = mc->GetLineMaterial();
  EXPECT_EQ(m->GetVector("_ScrollSpeed").x, 0.f);
  EXPECT_EQ(m->GetVector("_Tiling").x, 0.f);
  mc->OnTapEnter();
  cw.w.Step(18);
  EXPECT_FALSE(mc->IsDriving());
  ExpectNear(mc->ChildGimmick()->transform().position(), {1.f, 1.f, 1.f});
}

TEST_F(MoveContainerTest, ACarrierWithoutAChildIgnoresTapsAndNeverDrives) {
  struct Case {
    const char* name;
    bool record;
    int32_t kind;
  };
  for (const Case& c : {Case{"kind without a template", true, Veltrane::BLOCK},
                        Case{"no child kind", true, Veltrane::_NONE},
                        Case{"unknown kind", true, 42},
                        Case{"no record at all", false, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case has a world of its own instead of the fixture's, so the warning count and the
    // templates of one case do not reach the next.
    CarrierWorld world;
    // Sound is switched on and a clip set, so that finding no voice at the end means the taps
    // started nothing.
    const auto clip = world.EnableDriveSound();
    world.AddProbeTemplate(Veltrane::REFLECTOR);
    // A template left at kind _NONE must not be taken for "no child".
    world.AddProbeTemplate(Veltrane::_NONE);
    auto* mc = world.Place<MoveContainer>(world.AddMoveContainerTemplate());
    mc->SetDriveSE(clip);
    mc->Setup(world.gm, c.record ? Track({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, c.kind) : nullptr);
    EXPECT_EQ(mc->ChildGimmick(), nullptr);
    // Both points are there even when Setup got no record, so code that asks for the third child
    // must expect none.
    EXPECT_EQ(mc->transform().childCount(), 2) << "only the two points";
    EXPECT_EQ(world.log.Count("Warning - MoveContainer::Setup() - ObjectParam is null..."), c.record ? 0 : 1);
    // A tap before every one of 30 frames, more than a whole move of 18, leaves no moment at which
    // a drive could start unseen.
    for (int f = 0; f < 30; ++f) {
      mc->OnTapEnter();
      world.w.Step();
      ASSERT_FALSE(mc->IsDriving());
    }
    EXPECT_EQ(CarrierWorld::VoicesPlaying(clip, &mc->transform()), 0);
    mc->SetupShineCircleParticle(true);  // nothing to switch, and no fault
  }
}

TEST_F(MoveContainerTest, TheTapMarkerIsTheChilds) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}));
  // The marker is looked up under the child, not the carrier: the carrier passes the switch on.
  // Rotate tables switch a marker of their own instead.
  engine::GameObject* shine = mc->ChildGimmick()->transform().Find("Shine")->gameObject();
  EXPECT_FALSE(shine->activeSelf());
  mc->SetupShineCircleParticle(true);
  EXPECT_TRUE(shine->activeSelf());
  mc->SetupShineCircleParticle(false);
  EXPECT_FALSE(shine->activeSelf());
}

TEST_F(MoveContainerTest, AChildDestroyedMidMoveEndsTheMoveQuietly) {
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  MoveContainer* mc = Create(Track({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}));
  mc->OnTapEnter();
  // Five frames before the destroy and 13 after make up the full 18, so the move neither stops
  // early nor hangs when its child goes.
  cw.w.Step(5);
  cw.w.engine.Destroy(mc->ChildGimmick()->gameObject());
  cw.w.Step(13);
  EXPECT_FALSE(mc->IsDriving()) << "the move still ends on time";
  // The carrier's reference reads as null once the child is gone, which is what the later tap
  // relies on.
  EXPECT_EQ(mc->ChildGimmick(), nullptr);
  // These frames take in the one where the end of the drive is told, with no child left to tell.
  // After that the carrier acts like one that never had a child.
  cw.w.Step(5);
  mc->OnTapEnter();
  EXPECT_FALSE(mc->IsDriving());
}

}  // namespace
}  // namespace carrier_test
