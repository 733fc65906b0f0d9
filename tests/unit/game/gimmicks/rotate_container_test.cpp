// The rotate container's own behaviour: where Setup puts the child, the
// eased quarter turn about the carrier's vertical axis whatever the child's
// pitch and roll, and carriers that end up with no child. Timing shared with
// the other carriers is in carrier_drive_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carrier_fixture.h"

namespace carrier_test {
namespace {

std::shared_ptr<ObjectParam> Turn(const Vector3& childEuler, int32_t kind = Veltrane::REFLECTOR) {
  auto p = std::make_shared<ObjectParam>();
  p->vector1 = childEuler;
  p->int1 = kind;
  return p;
}

// A carrier placed directly, as the stage manager does.
RotateContainer* Create(CarrierWorld& cw, std::shared_ptr<ObjectParam> param, const Vector3& at = Vector3(0.f),
                        const Vector3& carrierEuler = Vector3(0.f)) {
  auto* rc = cw.Place<RotateContainer>(cw.AddRotateContainerTemplate(), at, carrierEuler);
  rc->SetChildObjectParam(std::make_shared<ObjectParam>());
  rc->Setup(cw.gm, std::move(param));
  return rc;
}

std::string Str(const Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST(RotateContainerTest, StageDataPlacesTheChildOnTheCarrierWithItsOwnRotation) {
  CarrierWorld cw;
  cw.AddProbeTemplate(Veltrane::LASER_LAUNCHER);
  cw.AddRotateContainerTemplate();
  auto data = std::make_shared<Veltrane::StageData>();
  auto rec = std::make_shared<Veltrane::PlacementRotateContainer>();
  rec->position = {2.f, 0.f, 1.f};
  rec->rotation = {0.f, 30.f, 0.f};
  rec->childObjectKind = Veltrane::LASER_LAUNCHER;
  rec->childParam = std::make_shared<ObjectParam>();
  rec->childParam->vector1 = {0.f, 90.f, 0.f};
  rec->childParam->int1 = 3;  // the launcher's own colour, for the child to read
  data->rotateContainers.push_back(rec);
  auto* rc = dynamic_cast<RotateContainer*>(cw.BuildStage(data)->gimmicks().at(0).Get());
  ASSERT_NE(rc, nullptr);

  auto* child = dynamic_cast<DriveProbe*>(rc->ChildGimmick());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(rc->ChildGimmickKind(), Veltrane::LASER_LAUNCHER);
  EXPECT_EQ(child->Kind(), Veltrane::LASER_LAUNCHER);
  EXPECT_EQ(child->transform().parent(), &rc->transform());
  EXPECT_EQ(child->carrier(), rc);
  EXPECT_EQ(child->receivedParam, rec->childParam) << "the stored record itself, not a copy";
  EXPECT_EQ(rc->ChildObjectParam(), rec->childParam);
  ExpectNear(child->transform().position(), rec->position);
  EXPECT_LT(AngleBetween(child->transform().localRotation(), Yaw(90.f)), 1e-3f) << "local to the carrier";
  EXPECT_LT(AngleBetween(child->transform().rotation(), Yaw(120.f)), 1e-3f);
}

TEST(RotateContainerTest, ATapTurnsTheChildAQuarterAboutTheCarriersVerticalAxis) {
  // Pitch, roll, gimbal lock and angles read back past 180 must all keep
  // the child's tilt; only its heading about the carrier's up turns.
  for (const Vector3 start : {Vector3(0.f, 0.f, 0.f), Vector3(0.f, 45.f, 0.f), Vector3(30.f, 45.f, 10.f),
                              Vector3(90.f, 0.f, 0.f), Vector3(0.f, 300.f, 0.f), Vector3(270.f, 10.f, 0.f),
                              Vector3(180.f, 0.f, 0.f)}) {
    SCOPED_TRACE("child at " + Str(start));
    CarrierWorld cw;
    cw.AddProbeTemplate(Veltrane::REFLECTOR);
    // A tilted carrier away from the origin: the turn is about its own up.
    RotateContainer* rc = Create(cw, Turn(start), {1.f, 2.f, 3.f}, {20.f, 0.f, 10.f});
    engine::Transform& child = rc->ChildGimmick()->transform();
    const Quaternion initial = engine::Math::Euler(start);
    ASSERT_LT(AngleBetween(child.localRotation(), initial), 1e-3f);

    rc->OnTapEnter();
    cw.w.Step(15);  // half the time: u (2 - u) = 0.75 of the quarter
    EXPECT_LT(AngleBetween(child.localRotation(), Yaw(67.5f) * initial), 1e-2f);
    cw.w.Step(15);
    EXPECT_FALSE(rc->IsDriving());
    EXPECT_LT(AngleBetween(child.localRotation(), Yaw(90.f) * initial), 1e-2f);
    ExpectNear(child.position(), {1.f, 2.f, 3.f});
    ExpectNear(child.localPosition(), Vector3(0.f));

    for (int turn = 2; turn <= 4; ++turn) {
      cw.w.Step();  // the end of the drive is told
      rc->OnTapEnter();
      cw.w.Step(30);
    }
    EXPECT_LT(AngleBetween(child.localRotation(), initial), 1e-2f) << "four quarters are a whole turn";
    ExpectNear(child.position(), {1.f, 2.f, 3.f});
  }
}

TEST(RotateContainerTest, OnTapStayAloneAlsoStartsATurn) {
  CarrierWorld cw;
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  RotateContainer* rc = Create(cw, Turn(Vector3(0.f)));
  rc->OnTapStay(Vector3(0.f));
  EXPECT_TRUE(rc->IsDriving());
  cw.w.Step(31);
  auto* child = dynamic_cast<DriveProbe*>(rc->ChildGimmick());
  EXPECT_EQ(child->endFrames.size(), 1u);
  EXPECT_LT(AngleBetween(child->transform().localRotation(), Yaw(90.f)), 1e-2f);
}

TEST(RotateContainerTest, ACarrierWithoutAChildIgnoresTapsAndNeverDrives) {
  struct Case {
    const char* name;
    bool record;
    int32_t kind;
  };
  for (const Case& c : {Case{"kind without a template", true, Veltrane::BLOCK},
                        Case{"no child kind", true, Veltrane::_NONE},
                        Case{"no record at all", false, 0}}) {
    SCOPED_TRACE(c.name);
    CarrierWorld cw;
    const auto clip = cw.EnableDriveSound();
    cw.AddProbeTemplate(Veltrane::REFLECTOR);
    cw.AddProbeTemplate(Veltrane::_NONE);
    RotateContainer* rc = Create(cw, c.record ? Turn(Vector3(0.f), c.kind) : nullptr);
    rc->SetDriveSE(clip);
    EXPECT_EQ(rc->ChildGimmick(), nullptr);
    EXPECT_EQ(rc->transform().childCount(), 1) << "only its own marker";
    EXPECT_EQ(cw.log.Count("Warning - RotateContainer::Setup() - ObjectParam is null..."), c.record ? 0 : 1);
    for (int f = 0; f < 40; ++f) {
      rc->OnTapEnter();
      rc->OnTapStay(Vector3(0.f));
      cw.w.Step();
      ASSERT_FALSE(rc->IsDriving());
    }
    EXPECT_EQ(CarrierWorld::VoicesPlaying(clip, &rc->transform()), 0);
  }
}

TEST(RotateContainerTest, TheTapMarkerIsTheCarriersOwn) {
  CarrierWorld cw;
  cw.AddProbeTemplate(Veltrane::REFLECTOR);
  RotateContainer* rc = Create(cw, Turn(Vector3(0.f)));
  engine::GameObject* own = rc->transform().Find("Shine")->gameObject();
  engine::GameObject* childs = rc->ChildGimmick()->transform().Find("Shine")->gameObject();
  EXPECT_FALSE(own->activeSelf());
  rc->SetupShineCircleParticle(true);
  EXPECT_TRUE(own->activeSelf());
  EXPECT_FALSE(childs->activeSelf());
  rc->SetupShineCircleParticle(false);
  EXPECT_FALSE(own->activeSelf());
}

}  // namespace
}  // namespace carrier_test
