// The turntable's own behaviour: children from the packed record on their
// sides, the spoke lines, and the whole table turning together. Timing
// shared with the other carriers is in carrier_drive_test.cpp. Tables are
// built from stage data by the real stage manager, so the packing of the
// record is the one the game uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carrier_fixture.h"

namespace carrier_test {
namespace {

using ChildRecord = PlacementRotateTableContainer::ChildObjectParam;

// Builds one child entry of a table's record. The rotation goes into vector1 and is local to the
// table; the side alone decides the place. A missing entry is passed as nullptr in the list
// instead.
std::shared_ptr<ChildRecord> Child(OBJECT_KIND kind, Dir side, const Vector3& euler = Vector3(0.f)) {
  auto c = std::make_shared<ChildRecord>();
  c->childObjectKind = kind;
  c->positionDir = side;
  c->childParam = std::make_shared<ObjectParam>();
  c->childParam->vector1 = euler;
  return c;
}

// Templates are registered in the constructor because Build makes the children from them straight
// away. A kind left out of that list yields no child, which one of the tests uses.
class RotateTableContainerTest : public testing::Test {
 protected:
  RotateTableContainerTest() {
    for (OBJECT_KIND k : {Veltrane::LASER_LAUNCHER, Veltrane::REFLECTOR, Veltrane::FOCUS, Veltrane::BLOCK,
                          Veltrane::THROUGH_BLOCK})
      cw.AddProbeTemplate(k);
    cw.AddTableTemplate();
  }

  // Runs the record through the stage manager and returns the first gimmick, or null if that is no
  // turntable, so callers assert on it. The list is taken by value: a caller that passes a named
  // vector keeps the same record pointers to compare with.
  RotateTableContainer* Build(std::vector<std::shared_ptr<ChildRecord>> children, const Vector3& at = Vector3(0.f),
                              const Vector3& euler = Vector3(0.f)) {
    auto data = std::make_shared<Veltrane::StageData>();
    record = std::make_shared<PlacementRotateTableContainer>();
    record->position = at;
    record->rotation = euler;
    record->childObjectParams = std::move(children);
    data->rotateTableContainers.push_back(record);
    return dynamic_cast<RotateTableContainer*>(cw.BuildStage(data)->gimmicks().at(0).Get());
  }

  // The index counts children made, not records. An index past the last child throws from at(),
  // while an entry of another type gives null.
  static DriveProbe* ChildAt(RotateTableContainer* tc, size_t i) {
    return dynamic_cast<DriveProbe*>(tc->ChildGimmicks().at(i).Get());
  }
  // Line0 to Line5 are there whatever the number of children; an unused one is merely inactive, so
  // this finds it as well.
  static engine::GameObject* LineObject(RotateTableContainer* tc, int i) {
    return tc->transform().Find(("Line" + std::to_string(i)).c_str())->gameObject();
  }
  static engine::Transform* Part(RotateTableContainer* tc, const char* name) { return tc->transform().Find(name); }

  CarrierWorld cw;
  std::shared_ptr<PlacementRotateTableContainer> record;
};

TEST_F(RotateTableContainerTest, SixChildrenSitOnTheirSidesAndASeventhIsNotMade) {
  // Children 5 and 6 are packed apart from the first four; distinct kinds,
  // sides and rotations show each slot is read from its own fields.
  const std::vector<OBJECT_KIND> kinds{Veltrane::REFLECTOR, Veltrane::FOCUS,         Veltrane::BLOCK,
                                       Veltrane::BLOCK,     Veltrane::LASER_LAUNCHER, Veltrane::THROUGH_BLOCK};
  // Sides and offsets go together by index, each offset being 2 units from the centre in the
  // table's own space.
  const std::vector<Dir> sides{Dir::LEFT, Dir::RIGHT, Dir::FRONT, Dir::BACK, Dir::TOP, Dir::BOTTOM};
  const std::vector<Vector3> offsets{{-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f},  {0.f, 0.f, 2.f},
                                     {0.f, 0.f, -2.f}, {0.f, 2.f, 0.f}, {0.f, -2.f, 0.f}};
  std::vector<std::shared_ptr<ChildRecord>> children;
  for (size_t i = 0; i < 6; ++i)
    children.push_back(Child(kinds[i], sides[i], {10.f * static_cast<float>(i), 15.f * static_cast<float>(i), 0.f}));
  children.push_back(Child(Veltrane::FOCUS, Dir::FRONT));

  // The table is moved and turned so that local and world places differ: the left child's (-2, 0,
  // 0) becomes (0, 0, 2) after the quarter turn and ends up at (1, 2, 5).
  RotateTableContainer* tc = Build(children, {1.f, 2.f, 3.f}, {0.f, 90.f, 0.f});
  ASSERT_NE(tc, nullptr);
  ASSERT_EQ(tc->ChildGimmicks().size(), 6u);
  std::vector<DriveProbe*> all;
  // The search goes through the whole hierarchy, so a seventh child that was made but left out of
  // ChildGimmicks would be found too.
  tc->gameObject()->GetComponentsInChildren(all);
  EXPECT_EQ(all.size(), 6u) << "records past the sixth make nothing";

  const engine::Transform& t = tc->transform();
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("child " + std::to_string(i + 1));
    DriveProbe* child = ChildAt(tc, i);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Kind(), kinds[i]);
    EXPECT_EQ(child->carrier(), tc);
    EXPECT_EQ(child->receivedParam, children[i]->childParam) << "the stored record itself";
    EXPECT_EQ(child->transform().parent(), Part(tc, "ChildRoot")) << "hangs under the turning root";
    ExpectNear(child->transform().position(), t.TransformPoint(offsets[i]));
    // Taking the table's rotation off the child's world rotation leaves the local one. That holds
    // here because the root has not been turned yet.
    EXPECT_LT(AngleBetween(glm::inverse(t.rotation()) * child->transform().rotation(),
                           engine::Math::Euler(children[i]->childParam->vector1)),
              1e-3f)
        << "its rotation is local to the table";
    EXPECT_TRUE(LineObject(tc, static_cast<int>(i))->activeSelf());
  }
  // Comparing the vectors compares the pointers, so the table must hold the very same seven
  // records in the same order.
  EXPECT_EQ(tc->ChildObjectParams(), children) << "every record is kept for the editor, the seventh too";

  cw.w.Step();  // the spokes are drawn after every object's update
  for (int i = 0; i < 6; ++i) {
    auto* line = LineObject(tc, i)->GetComponent<engine::LineRenderer>();
    // A spoke runs from the table's centre to its child, both in world space.
    ExpectNear(line->GetWorldPosition(0), t.position());
    ExpectNear(line->GetWorldPosition(1), ChildAt(tc, static_cast<size_t>(i))->transform().position());
  }
}

TEST_F(RotateTableContainerTest, RecordsThatMakeNoChildLeaveNoGapAndNoSpoke) {
  RotateTableContainer* tc = Build({
      Child(Veltrane::REFLECTOR, Dir::FRONT),
      nullptr,  // a missing record: not a child of kind 0
      Child(Veltrane::_NONE, Dir::LEFT),
      Child(Veltrane::MOVE_CONTAINER, Dir::RIGHT),  // no template in this table
      Child(Veltrane::FOCUS, Dir::_NONE),
  });
  ASSERT_NE(tc, nullptr);
  ASSERT_EQ(tc->ChildGimmicks().size(), 2u);
  EXPECT_EQ(ChildAt(tc, 0)->Kind(), Veltrane::REFLECTOR);
  ExpectNear(ChildAt(tc, 0)->transform().position(), {0.f, 0.f, 2.f});
  EXPECT_EQ(ChildAt(tc, 1)->Kind(), Veltrane::FOCUS) << "the fifth record is the second child";
  ExpectNear(ChildAt(tc, 1)->transform().position(), Vector3(0.f), 1e-4f, "no side: the centre");
  std::vector<DriveProbe*> all;
  tc->gameObject()->GetComponentsInChildren(all);
  EXPECT_EQ(all.size(), 2u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(LineObject(tc, i)->activeSelf(), i < 2) << "line " << i;
}

TEST_F(RotateTableContainerTest, ATapTurnsTheRootThePiecesAndEveryChildTogether) {
  const auto clip = cw.EnableDriveSound();
  RotateTableContainer* tc = Build({Child(Veltrane::REFLECTOR, Dir::FRONT), Child(Veltrane::FOCUS, Dir::TOP),
                                    Child(Veltrane::BLOCK, Dir::RIGHT, {0.f, 45.f, 0.f})},
                                   {0.f, 1.f, 0.f});
  ASSERT_NE(tc, nullptr);
  tc->SetDriveSE(clip);
  // Taken before the tap, to show afterwards that the children were carried by the root and not
  // moved on it.
  std::vector<Vector3> localPlaces;
  for (const auto& c : tc->ChildGimmicks()) localPlaces.push_back(c->transform().localPosition());

  // The frame is read before the tap because the children must be told of the start within the tap
  // itself, not in the next frame.
  const int64_t tap = engine::Time::frameCount();
  tc->OnTapEnter();
  EXPECT_EQ(CarrierWorld::VoicesPlaying(clip, &tc->transform()), 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ChildAt(tc, i)->startFrames, std::vector<int64_t>{tap});

  cw.w.Step(45);  // half the time: u (2 - u) = 0.75 of the quarter
  // The four parts are looked up side by side under the table, and each has to show the same local
  // turn. A turn takes 90 frames, so after 45 it is at 0.75 * 90 = 67.5 degrees.
  for (const char* part : {"ChildRoot", "Vertex", "Edge", "Face"})
    EXPECT_LT(AngleBetween(Part(tc, part)->localRotation(), Yaw(67.5f)), 1e-2f) << part;
  cw.w.Step(45);
  EXPECT_FALSE(tc->IsDriving());
  for (const char* part : {"ChildRoot", "Vertex", "Edge", "Face"})
    EXPECT_LT(AngleBetween(Part(tc, part)->localRotation(), Yaw(90.f)), 1e-2f) << part;

  // The children ride the root: their places on it are unchanged, so the
  // front child is now on the right and the right one behind.
  for (size_t i = 0; i < 3; ++i) ExpectNear(ChildAt(tc, i)->transform().localPosition(), localPlaces[i]);
  // A positive quarter turn takes the front offset (0, 0, 2) to (2, 0, 0); the table's height of 1
  // is added to that.
  ExpectNear(ChildAt(tc, 0)->transform().position(), {2.f, 1.f, 0.f});
  // The top child lies on the axis, so it keeps its place at height 1 + 2 = 3.
  ExpectNear(ChildAt(tc, 1)->transform().position(), {0.f, 3.f, 0.f});
  ExpectNear(ChildAt(tc, 2)->transform().position(), {0.f, 1.f, -2.f});
  // The child's own 45 degrees and the table's 90 add up to 135.
  EXPECT_LT(AngleBetween(ChildAt(tc, 2)->transform().rotation(), Yaw(135.f)), 1e-2f);
  auto* spoke = LineObject(tc, 0)->GetComponent<engine::LineRenderer>();
  // The outer end of the spoke goes with its child to the right-hand side.
  ExpectNear(spoke->GetWorldPosition(1), {2.f, 1.f, 0.f});

  // The table stops driving on frame 90, yet the children hear of it one frame later, at tap + 91.
  // Code that relies on the end hook must allow for that frame.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ChildAt(tc, i)->endFrames.empty());
  cw.w.Step();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ChildAt(tc, i)->endFrames, std::vector<int64_t>{tap + 91});
}

// Unlike a move container, which ignores taps when it has no child, a table has pieces of its own
// to turn and so drives without any.
TEST_F(RotateTableContainerTest, AnEmptyTableStillTurnsPlaysItsSoundAndDrives) {
  const auto clip = cw.EnableDriveSound();
  RotateTableContainer* tc = Build({});
  ASSERT_NE(tc, nullptr);
  tc->SetDriveSE(clip);
  // With no children every spoke stays hidden.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(LineObject(tc, i)->activeSelf());
  tc->OnTapEnter();
  EXPECT_TRUE(tc->IsDriving());
  EXPECT_EQ(CarrierWorld::VoicesPlaying(clip, &tc->transform()), 1);
  // The full 90 frames are needed even with nothing to carry; the turn does not get shorter.
  cw.w.Step(90);
  EXPECT_FALSE(tc->IsDriving());
  EXPECT_LT(AngleBetween(Part(tc, "Face")->localRotation(), Yaw(90.f)), 1e-2f);
}

TEST_F(RotateTableContainerTest, ASpokeWithoutALineRendererWarnsEveryFrame) {
  RotateTableContainer* tc = Build({Child(Veltrane::REFLECTOR, Dir::FRONT), Child(Veltrane::FOCUS, Dir::BACK)});
  ASSERT_NE(tc, nullptr);
  // Just the renderer is removed. The line object and the child stay, so the table still has this
  // spoke to update.
  cw.w.engine.Destroy(LineObject(tc, 0)->GetComponent<engine::LineRenderer>());
  cw.w.Step();  // the renderer goes at the end of this frame
  // The spelling is part of the text being counted, so it has to stay the same as in the logged
  // warning.
  const char* warning = "Warning - RotateTableContainer::UpdateChiledGimmick() - LineRenderer is null...";
  // Counted after the renderer is gone, so that whatever was logged earlier does not matter: three
  // more frames with one bare spoke make exactly three more warnings.
  const int before = cw.log.Count(warning);
  cw.w.Step(3);
  EXPECT_EQ(cw.log.Count(warning), before + 3);
  auto* other = LineObject(tc, 1)->GetComponent<engine::LineRenderer>();
  // The loop over the spokes must go on past the bare one, so the back child's line still ends at
  // (0, 0, -2).
  ExpectNear(other->GetWorldPosition(1), {0.f, 0.f, -2.f}, 1e-4f, "the other spokes are still drawn");
}

// Table and child each have an object named Shine. The switch must reach the table's and leave the
// child's off, the opposite of the move container.
TEST_F(RotateTableContainerTest, TheTapMarkerIsTheTablesOwn) {
  RotateTableContainer* tc = Build({Child(Veltrane::REFLECTOR, Dir::FRONT)});
  ASSERT_NE(tc, nullptr);
  engine::GameObject* own = tc->transform().Find("Shine")->gameObject();
  engine::GameObject* childs = ChildAt(tc, 0)->transform().Find("Shine")->gameObject();
  tc->SetupShineCircleParticle(true);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_FALSE(childs->activeSelf());
  tc->SetupShineCircleParticle(false);
  EXPECT_FALSE(own->activeSelf());
}

}  // namespace
}  // namespace carrier_test
