// Mirrors, blocks and through-blocks: the 45-degree rule, the carrier
// hooks, and taps handed on to the carrier (launchers and targets too).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "unit/game/gimmicks/gimmick_fixture.h"

namespace gimmick_test {
namespace {

using ReflectorTest = GimmickTest;

const Vector3 kForward(0.f, 0.f, 1.f);
const Vector3 kRight(1.f, 0.f, 0.f);

// A beam direction whose way back to its source makes `degrees` with the
// mirror's forward axis, turned about the mirror's up or right axis.
Vector3 ArrivingAt(const Reflector* m, float degrees, bool aboutUp) {
  const float a = degrees * engine::Math::kDeg2Rad;
  const Vector3 localBack = aboutUp ? Vector3(std::sin(a), 0.f, std::cos(a)) : Vector3(0.f, std::sin(a), std::cos(a));
  return -(m->transform().rotation() * localBack);
}

TEST_F(ReflectorTest, TurnsOnlyBeamsArrivingOnItsFrontWithinAQuarterTurnBand) {
  struct Case {
    float degrees;
    bool reflects;
  };
  const Case cases[] = {{45.f, true},  {44.f, true},  {46.f, true},   {43.9f, false}, {46.1f, false},
                        {0.f, false},  {30.f, false}, {90.f, false},  {135.f, false}, {180.f, false}};
  for (const Vector3 facing : {Vector3(0, 0, 1), Vector3(1, 0, -1), Vector3(-0.3f, 0.8f, 0.5f)}) {
    Reflector* m = AddMirrorFacing({0, 0, 0}, glm::normalize(facing));
    for (const Case& c : cases) {
      for (bool aboutUp : {true, false}) {
        SCOPED_TRACE(testing::Message() << "facing " << facing.x << "," << facing.y << "," << facing.z << " at "
                                        << c.degrees << (aboutUp ? " about up" : " about right"));
        EXPECT_EQ(m->CanReflect(ArrivingAt(m, c.degrees, aboutUp)), c.reflects);
      }
    }
  }
}

TEST_F(ReflectorTest, WhileItsCarrierDrivesItReflectsNothing) {
  Reflector* m = AddMirrorFacing({0, 0, 0}, kForward);
  const Vector3 at45 = ArrivingAt(m, 45.f, true);
  ASSERT_TRUE(m->CanReflect(at45));
  m->OnStartDriveContainer();
  EXPECT_FALSE(m->CanReflect(at45));
  m->OnEndDriveContainer();
  EXPECT_TRUE(m->CanReflect(at45));
}

// A beam that meets a mirror at a wrong angle, or from behind, ends there
// with its spark on the face and starts no second segment.
TEST_F(ReflectorTest, ABeamAtAWrongAngleOrFromBehindStopsAtTheMirror) {
  struct Case {
    const char* name;
    Vector3 mirrorForward;
    float faceZ;  // where the beam along +z meets the face
  };
  const float halfAt60 = kFaceHalf / std::cos(60.f * engine::Math::kDeg2Rad);
  const Case cases[] = {
      {"60 degrees", glm::normalize(Vector3(std::sin(2.0944f), 0.f, std::cos(2.0944f))), 6.f - halfAt60},
      {"head-on", Vector3(0.f, 0.f, -1.f), 6.f - kFaceHalf},
      {"from behind at 45", glm::normalize(Vector3(1.f, 0.f, 1.f)), 6.f - kFaceHalf * std::sqrt(2.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
    Reflector* m = AddMirrorFacing({0.f, 0.f, 6.f}, c.mirrorForward);
    Step(2 + 30);
    EXPECT_TRUE(SparkOn(l, 0));
    EXPECT_NEAR(Spark(l, 0)->transform().position().z, c.faceZ, 1e-3f);
    EXPECT_NEAR(Segment(l, 0)->Length(), c.faceZ, 1e-3f);
    EXPECT_EQ(SegmentsOn(l), 1);
    e.Destroy(l->gameObject());
    e.Destroy(m->gameObject());
    Step();
  }
}

TEST_F(ReflectorTest, TheBeamBeyondAMovingMirrorIsGoneAndRegrowsFromItAfterwards) {
  LaserLauncher* l = AddLauncher({0, 0, 0}, kForward);
  Reflector* m = AddMirror({0.f, 0.f, 4.f}, kForward, kRight);
  Probe* p = AddProbe({6.f, 0.f, 4.f});
  Step(30);
  ASSERT_GT(p->hits, 0);

  m->OnStartDriveContainer();
  Step();
  EXPECT_TRUE(SparkOn(l, 0)) << "the beam ends at the mirror";
  EXPECT_FALSE(SegmentOn(l, 1));
  EXPECT_FALSE(SparkOn(l, 1));
  const int hits = p->hits;
  Step(10);
  EXPECT_EQ(p->hits, hits);

  m->OnEndDriveContainer();
  Step();
  ASSERT_TRUE(SegmentOn(l, 1));
  EXPECT_FLOAT_EQ(Segment(l, 1)->Length(), 0.f);
  Step();
  EXPECT_NEAR(Segment(l, 1)->Length(), kStep, 1e-4f);
}

// Every placeable object hands its taps to its carrier; without one a tap
// does nothing. Mirrors, launchers and targets keep the base's OnTapExit.
TEST_F(ReflectorTest, TapsGoToTheCarrier) {
  struct Case {
    const char* name;
    std::function<ObjectBase*(engine::GameObject*)> make;
    std::vector<std::string> forwarded;
  };
  const std::vector<std::string> enterStay{"enter", "stay"};
  const std::vector<std::string> all{"enter", "stay", "exit"};
  const Case cases[] = {
      {"Reflector", [](engine::GameObject* o) -> ObjectBase* { return o->AddComponent<Reflector>(); }, enterStay},
      {"Block", [](engine::GameObject* o) -> ObjectBase* { return o->AddComponent<Veltrane::Block>(); }, all},
      {"ThroughBlock", [](engine::GameObject* o) -> ObjectBase* { return o->AddComponent<Veltrane::ThroughBlock>(); },
       all},
      {"LaserLauncher", [](engine::GameObject* o) -> ObjectBase* { return o->AddComponent<LaserLauncher>(); },
       enterStay},
      {"Focus", [](engine::GameObject* o) -> ObjectBase* { return o->AddComponent<Focus>(); }, enterStay},
  };
  const Vector3 move(0.5f, -2.f, 0.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectBase* alone = c.make(e.CreateGameObject("alone"));
    engine::LogCapture log;
    alone->OnTapEnter();
    alone->OnTapStay(move);
    alone->OnTapExit();
    EXPECT_TRUE(log.lines().empty());

    Probe* carrier = e.CreateGameObject("carrier")->AddComponent<Probe>();
    ObjectBase* carried = c.make(e.CreateGameObject("carried", &carrier->transform()));
    carried->SetParentObject(carrier);
    carried->OnTapEnter();
    carried->OnTapStay(move);
    carried->OnTapExit();
    EXPECT_EQ(carrier->calls, c.forwarded);
    EXPECT_EQ(carrier->lastMove, move);
  }
}

}  // namespace
}  // namespace gimmick_test
