/*
 * Checks how a template becomes a placed object: it is copied, hung under an optional parent and
 * then given a world position, a world rotation and a local scale. The fixture's template has a
 * placement and a child of its own, so leftovers would show in the result. A missing template must
 * give null and a warning and add nothing to the engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/play/object_base.h"
#include "game/play/object_creator.h"
#include "support/world.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using Veltrane::ObjectCreator;

class Marker : public Veltrane::ObjectBase {
  ENGINE_COMPONENT(Marker)
 public:
  bool awoken = false;
  Vector3 scaleAtAwake{0.f};

 protected:
  void OnAwake() override {
    awoken = true;
    // Reads the template's 3 when the hook runs before CreateObject applies its scale, and would
    // read the caller's 1 if it ran after.
    scaleAtAwake = transform().localScale();
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A quaternion and its negative describe the same turn, with a dot product of -1. Taking the
// absolute value accepts both, where comparing the components would reject one.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

class ObjectCreatorTest : public testing::Test {
 protected:
  ObjectCreatorTest() {
    // A template placed off the origin, turned and scaled, with a child one
    // unit above it: none of that placement may leak into the result.
    tpl = w.engine.CreateTemplate("Block");
    tpl->transform().SetLocalPosition({5.f, 0.f, 0.f});
    tpl->transform().SetLocalEulerAngles({0.f, 45.f, 0.f});
    tpl->transform().SetLocalScale({3.f, 3.f, 3.f});
    tpl->AddComponent<Marker>();
    w.engine.CreateTemplate("Top", &tpl->transform())->transform().SetLocalPosition({0.f, 1.f, 0.f});
  }
  testing_support::World w;
  engine::GameObject* tpl;
};

TEST_F(ObjectCreatorTest, PlacesTheCopyInWorldSpaceUnderATurnedScaledParent) {
  // Moved, turned and doubled, so that world and local values differ. A height of 5 written as a
  // local value would end at 2 + 2 × 5 = 12.
  auto* root = w.engine.CreateGameObject("StageRoot");
  root->transform().SetPosition({1.f, 2.f, 3.f});
  root->transform().SetEulerAngles({0.f, 90.f, 0.f});
  root->transform().SetLocalScale({2.f, 2.f, 2.f});

  const Quaternion rot = engine::Math::Euler(0.f, 0.f, 30.f);
  engine::GameObject* obj = ObjectCreator::CreateObject(tpl, &root->transform(), {4.f, 5.f, 6.f}, rot, {1.f, 1.f, 1.f});
  ASSERT_NE(obj, nullptr);
  auto* marker = obj->GetComponent<Marker>();
  EXPECT_TRUE(marker->awoken) << "OnAwake runs before CreateObject returns";
  EXPECT_EQ(marker->scaleAtAwake, Vector3(3.f)) << "and before the placement is applied";
  EXPECT_EQ(marker->Kind(), Veltrane::_NONE);

  EXPECT_EQ(obj->transform().parent(), &root->transform());
  ExpectNear(obj->transform().position(), {4.f, 5.f, 6.f});
  ExpectNear(marker->GetPosition(), {4.f, 5.f, 6.f});
  ExpectSameRotation(obj->transform().rotation(), rot);
  ExpectNear(marker->GetForward(), rot * Vector3(0.f, 0.f, 1.f));
  EXPECT_EQ(obj->transform().localScale(), Vector3(1.f)) << "the scale is local: the parent's doubling stays";
  ExpectNear(obj->transform().lossyScale(), {2.f, 2.f, 2.f});
  // The child sits one local unit up: turned by 30 degrees, doubled.
  ExpectNear(obj->transform().GetChild(0)->position(), Vector3(4.f, 5.f, 6.f) + rot * Vector3(0.f, 2.f, 0.f));
  EXPECT_EQ(tpl->transform().localPosition(), Vector3(5.f, 0.f, 0.f));
}

TEST_F(ObjectCreatorTest, WithoutAParentTheCopyStandsInTheWorld) {
  const Quaternion rot = engine::Math::Euler(-75.f, 90.f, 0.f);
  engine::GameObject* obj = ObjectCreator::CreateObject(tpl, {0.f, -1.f, 2.f}, rot, {0.5f, 1.f, 2.f});
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->transform().parent(), nullptr);
  ExpectNear(obj->transform().position(), {0.f, -1.f, 2.f});
  ExpectSameRotation(obj->transform().rotation(), rot);
  EXPECT_EQ(obj->transform().localScale(), Vector3(0.5f, 1.f, 2.f));
  EXPECT_FALSE(obj->IsTemplate());
}

TEST_F(ObjectCreatorTest, NoTemplateMeansNoObject) {
  // The count is compared at the end, so an object created and then abandoned would be noticed
  // even though null was returned.
  const size_t before = w.engine.objects().size();
  engine::LogCapture log;
  EXPECT_EQ(ObjectCreator::CreateObject(nullptr, {0.f, 0.f, 0.f}, Quaternion(1.f, 0.f, 0.f, 0.f), {1.f, 1.f, 1.f}),
            nullptr);
  EXPECT_EQ(ObjectCreator::CreateObject(nullptr, nullptr, {0.f, 0.f, 0.f}, Quaternion(1.f, 0.f, 0.f, 0.f),
                                        {1.f, 1.f, 1.f}),
            nullptr);
  // Both overloads were called once with no template, and each call warns once.
  EXPECT_EQ(log.Count("Warning - ObjectCreator::CreateObject() - Template is null..."), 2);
  EXPECT_EQ(w.engine.objects().size(), before);
}

}  // namespace
