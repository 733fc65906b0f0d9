/*
 * Checks two ambient behaviours that prepare themselves on their first frame: one draws a random
 * turning rate and starting angles, the other records the local poses of its parts. Each test
 * builds a template, instantiates it, reads the values before any step and again after stepping
 * the world. The ring test predicts exact results by replaying the random draws from the same
 * seed, so it depends on how many draws are made before the first step and in which order. The
 * model test instead poses the copied parts by hand and compares what was recorded with those
 * poses.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/ambient/effect_model.h"
#include "game/ambient/ring.h"
#include "support/world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  // The dot product of two unit quaternions is the cosine of half the angle between the rotations,
  // so 1 or -1 means equal. The tolerance of 1e-5 lets through a difference of about half a
  // degree.
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

TEST(Ring, RingsStartedTogetherDrawTheirOwnRatesAndTurnByThem) {
  testing_support::World w;
  auto* tpl = w.engine.CreateTemplate("ring");
  tpl->AddComponent<Veltrane::Ring>();
  auto* a = w.engine.Instantiate(*tpl)->GetComponent<Veltrane::Ring>();
  auto* b = w.engine.Instantiate(*tpl)->GetComponent<Veltrane::Ring>();
  EXPECT_EQ(a->rotateValue(), Vector3(0.f)) << "nothing is drawn before the first frame";

  // The world's random source is seeded; replay its draws in the order the
  // rings make them: rates, then angles, ring a first.
  engine::RandomSource replay(12345);
  // The three draws are separate declarators because those are evaluated left to right. Written as
  // constructor arguments their order would be unspecified, and the replay could mix up the axes.
  auto draw = [&replay](float lo, float hi) {
    const float x = replay.Range(lo, hi), y = replay.Range(lo, hi), z = replay.Range(lo, hi);
    return Vector3(x, y, z);
  };
  // Each ring takes six draws, three for the rate and three for the angles, so ring b's rate
  // begins at the seventh.
  const Vector3 rateA = draw(-10.f, 10.f), anglesA = draw(0.f, 360.f);
  const Vector3 rateB = draw(-10.f, 10.f), anglesB = draw(0.f, 360.f);

  w.Step();
  EXPECT_EQ(a->rotateValue(), rateA);
  EXPECT_EQ(b->rotateValue(), rateB);
  EXPECT_NE(a->rotateValue(), b->rotateValue());
  for (const Vector3& r : {a->rotateValue(), b->rotateValue()})
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(r[i], -10.f);
      EXPECT_LE(r[i], 10.f);
    }

  // Each frame turns by rate x delta time about the ring's own axes.
  const float dt = engine::Time::deltaTime();
  // The first frame both sets the drawn angles and turns once, so one step is already multiplied
  // in. Multiplying on the right applies the turn in the ring's local frame.
  Quaternion expectA = engine::Math::Euler(anglesA) * engine::Math::Euler(rateA * dt);
  Quaternion expectB = engine::Math::Euler(anglesB) * engine::Math::Euler(rateB * dt);
  ExpectSameRotation(a->transform().rotation(), expectA);
  ExpectSameRotation(b->transform().rotation(), expectB);
  w.Step(59);
  // The turns are accumulated frame by frame because Euler rotations about several axes do not add
  // up: one turn by 60 times the angles would give another rotation.
  for (int i = 0; i < 59; ++i) {
    expectA = expectA * engine::Math::Euler(rateA * dt);
    expectB = expectB * engine::Math::Euler(rateB * dt);
  }
  ExpectSameRotation(a->transform().rotation(), expectA);
  ExpectSameRotation(b->transform().rotation(), expectB);
  EXPECT_EQ(a->rotateValue(), rateA) << "the rate is drawn once";
}

// Covers parts in lists as well as single roots, and a list entry that has no transform.
TEST(EffectModel, RecordsThePosesOfItsOwnPartsOnTheFirstFrame) {
  testing_support::World w;
  auto* tpl = w.engine.CreateTemplate("model");
  auto* planeRoot = w.engine.CreateTemplate("planes", &tpl->transform());
  auto* plane0 = w.engine.CreateTemplate("plane0", &planeRoot->transform());
  auto* plane1 = w.engine.CreateTemplate("plane1", &planeRoot->transform());
  auto* sideRoot = w.engine.CreateTemplate("sides", &tpl->transform());
  auto* side0 = w.engine.CreateTemplate("side0", &sideRoot->transform());
  auto* model = tpl->AddComponent<Veltrane::EffectModel>();
  using Param = Veltrane::EffectModel::Param;
  auto part = [](engine::GameObject* o) {
    Param p;
    p.transform = &o->transform();
    return p;
  };
  // The empty entry sits in the middle on purpose: it must be skipped without shifting its
  // neighbours, so plane1 is found at index 2 although it is the second child of its root.
  model->SetPlanes({part(plane0), Param{}, part(plane1)});
  model->SetPlaneRoot(part(planeRoot));
  model->SetSides({part(side0)});
  model->SetSideRoot(part(sideRoot));

  auto* copy = w.engine.Instantiate(*tpl);
  auto* effect = copy->GetComponent<Veltrane::EffectModel>();
  // Children are looked up by creation order, planes first and sides second, so creating the roots
  // in another order would swap these two.
  engine::Transform* copiedPlanes = copy->transform().GetChild(0);
  engine::Transform* copiedSides = copy->transform().GetChild(1);
  ASSERT_EQ(effect->planes()[0].transform.Get(), copiedPlanes->GetChild(0)) << "parts point into the copy";

  // Pose the copy's parts before its first frame; the template stays as is.
  copiedPlanes->GetChild(0)->SetLocalPosition({1.f, 2.f, 3.f});
  copiedPlanes->GetChild(0)->SetLocalEulerAngles({0.f, 90.f, 0.f});
  copiedPlanes->GetChild(1)->SetLocalScale({2.f, 2.f, 2.f});
  // Moving the root must not show up in its children: plane0 is still expected at (1, 2, 3) below,
  // which holds only if local poses are recorded.
  copiedPlanes->SetLocalPosition({0.f, -1.f, 0.f});
  copiedSides->GetChild(0)->SetLocalEulerAngles({30.f, 0.f, 0.f});
  copiedSides->SetLocalScale({0.5f, 1.f, 1.f});
  EXPECT_EQ(effect->planes()[0].initPosition, Vector3(0.f));

  w.Step();
  const auto& planes = effect->planes();
  EXPECT_EQ(planes[0].initPosition, Vector3(1.f, 2.f, 3.f));
  EXPECT_NEAR(planes[0].initRotate.y, 90.f, 1e-3f);
  EXPECT_EQ(planes[1].transform.Get(), nullptr);
  EXPECT_EQ(planes[1].initPosition, Vector3(0.f));
  EXPECT_EQ(planes[1].initRotate, Vector3(0.f));
  EXPECT_EQ(planes[1].initScale, Vector3(1.f)) << "a part without a transform keeps its defaults";
  EXPECT_EQ(planes[2].initScale, Vector3(2.f));
  EXPECT_EQ(effect->planeRoot().initPosition, Vector3(0.f, -1.f, 0.f));
  EXPECT_NEAR(effect->sides()[0].initRotate.x, 30.f, 1e-3f);
  EXPECT_EQ(effect->sideRoot().initScale, Vector3(0.5f, 1.f, 1.f));
  EXPECT_EQ(model->planes()[0].initPosition, Vector3(0.f)) << "the template records nothing";
}

}  // namespace
