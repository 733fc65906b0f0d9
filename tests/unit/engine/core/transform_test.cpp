/*
 * Pins down the rotation convention and the transform hierarchy built on it. The EulerConvention
 * tests check Math alone, from angles to directions and back; the Transform tests then rely on
 * those same directions to work out positions under turned and scaled parents. The last test
 * covers the active flag that objects take from their parents.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/world.h"

using engine::Vector3;
namespace Math = engine::Math;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Angle equality modulo 360.
void ExpectAngles(const Vector3& a, const Vector3& b, float eps = 1e-2f) {
  for (int i = 0; i < 3; ++i) {
    float d = std::fmod(std::abs(a[i] - b[i]), 360.f);
    // Takes the shorter way round the circle: 359.995 against 0 gives d = 359.995, but 360 - d =
    // 0.005, which passes.
    EXPECT_LT(std::min(d, 360.f - d), eps) << "component " << i << ": " << a[i] << " vs " << b[i];
  }
}

// Two perpendicular directions are enough to fix a rotation, so the third axis needs no column.
struct EulerCase {
  Vector3 euler;
  Vector3 forward;
  Vector3 up;
};

TEST(EulerConvention, ForwardAndUpOfEulerAngles) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},      // yaw turns +z toward +x
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},     // pitch turns +z toward -y
      {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},     // roll turns +y toward -x
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
      // z first, then x, then y: pitch down then yaw right faces right and down.
      {{45, 90, 0}, {0.70710678f, -0.70710678f, 0}, {0.70710678f, 0.70710678f, 0}},
      {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const auto q = Math::Euler(c.euler);
    ExpectNear(q * Vector3(0, 0, 1), c.forward);
    // For (0, 90, 90) the roll first turns +y to -x, then the yaw carries -x to +z, which gives
    // the up vector (0, 0, 1).
    ExpectNear(q * Vector3(0, 1, 0), c.up);
  }
}

TEST(EulerConvention, RoundTripReadsBackInZeroTo360) {
  const Vector3 cases[][2] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{0, -90, 0}, {0, 270, 0}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{45, 135, 270}, {45, 135, 270}},
      {{80, 200, 10}, {80, 200, 10}},
      {{0, 0, -45}, {0, 0, 315}},
  };
  for (const auto& c : cases) {
    const Vector3 back = Math::ToEuler(Math::Euler(c[0]));
    ExpectAngles(back, c[1]);
    for (int i = 0; i < 3; ++i) {
      // ExpectAngles takes 360 and 0 as equal, so the half-open range needs its own check.
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
}

TEST(EulerConvention, StraightDownKeepsTheSameRotation) {
  // At +-90 pitch yaw and roll share an axis; the angles read back must
  // still describe the same rotation.
  for (Vector3 e : {Vector3(90, 30, 0), Vector3(-90, 200, 40), Vector3(90, 0, 75)}) {
    const auto q = Math::Euler(e);
    // Compares rotations because the angles may differ. At pitch 90 only roll minus yaw counts, so
    // (90, 0, 75) and (90, 285, 0) are the same rotation; at -90 it is their sum.
    EXPECT_LT(Math::Angle(q, Math::Euler(Math::ToEuler(q))), 0.05f);
  }
}

TEST(Transform, WorldAndLocalPlacementThroughParents) {
  testing_support::World w;
  auto* parent = w.engine.CreateGameObject("parent");
  auto* child = w.engine.CreateGameObject("child", &parent->transform());
  parent->transform().SetPosition({1, 2, 3});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});

  ExpectNear(child->transform().position(), {3, 2, 3});  // forward of the parent is +x, scaled by 2
  ExpectNear(child->transform().forward(), {1, 0, 0});
  ExpectNear(child->transform().lossyScale(), {2, 2, 2});
  ExpectNear(parent->transform().InverseTransformPoint({3, 2, 3}), {0, 0, 1});
  // Directions ignore scale: the result has length 1 although the parent is scaled by 2.
  ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent->transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});

  child->transform().SetPosition({1, 2, 5});
  // The child is now (0, 0, 2) from the parent in world space. Undoing the yaw of 90 gives (-2, 0,
  // 0), and dividing by the scale of 2 gives (-1, 0, 0).
  ExpectNear(child->transform().localPosition(), {-1, 0, 0});
  child->transform().SetEulerAngles({0, 180, 0});
  // World yaw 180 less the parent's 90 leaves 90.
  ExpectAngles(child->transform().localEulerAngles(), {0, 90, 0});
}

TEST(Transform, SetParentKeepsOrResetsWorldPlacement) {
  testing_support::World w;
  auto* a = w.engine.CreateGameObject("a");
  auto* b = w.engine.CreateGameObject("b");
  a->transform().SetPosition({5, 0, 0});
  a->transform().SetEulerAngles({0, 90, 0});
  b->transform().SetPosition({5, 0, 2});
  b->transform().SetEulerAngles({0, 90, 0});

  b->transform().SetParent(&a->transform(), true);
  ExpectNear(b->transform().position(), {5, 0, 2});
  ExpectAngles(b->transform().eulerAngles(), {0, 90, 0});
  ExpectAngles(b->transform().localEulerAngles(), {0, 0, 0});
  // World +z is local -x under a yaw of 90, so the offset (0, 0, 2) from a becomes (-2, 0, 0).
  ExpectNear(b->transform().localPosition(), {-2, 0, 0});

  // With false the local numbers are kept, and without a parent they become the world position.
  b->transform().SetParent(nullptr, false);
  ExpectNear(b->transform().position(), {-2, 0, 0});
}

TEST(Transform, ChildrenKeepTheirOrderAndRefuseCycles) {
  testing_support::World w;
  auto* root = w.engine.CreateGameObject("root");
  auto* c0 = w.engine.CreateGameObject("c0", &root->transform());
  auto* c1 = w.engine.CreateGameObject("c1", &root->transform());
  auto* c2 = w.engine.CreateGameObject("c2", &root->transform());
  EXPECT_EQ(root->transform().GetChild(2), &c2->transform());
  EXPECT_EQ(root->transform().GetChild(3), nullptr);
  c2->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0), &c2->transform());
  // The move puts the children in the order c2, c0, c1.
  EXPECT_EQ(c1->transform().GetSiblingIndex(), 2);

  root->transform().SetParent(&c0->transform());  // would be a cycle
  EXPECT_EQ(root->transform().parent(), nullptr);
  EXPECT_EQ(root->transform().Find("c1"), &c1->transform());
}

TEST(Transform, LookAtAndRotate) {
  testing_support::World w;
  auto* o = w.engine.CreateGameObject("o");
  o->transform().SetPosition({0, 0, 0});
  o->transform().LookAt({0, 0, -5});
  ExpectNear(o->transform().forward(), {0, 0, -1});
  ExpectNear(o->transform().up(), {0, 1, 0});
  o->transform().LookAt({3, 4, 0});
  // The offset (3, 4, 0) has length 5, so the unit direction is (0.6, 0.8, 0).
  ExpectNear(o->transform().forward(), {0.6f, 0.8f, 0});

  o->transform().SetRotation(Math::Euler(0, 0, 0));
  o->transform().Rotate(Vector3(0, 90, 0));
  ExpectNear(o->transform().forward(), {1, 0, 0});
  // The space matters here: after the yaw, the object's own x axis is world -z, and a turn about
  // that would send up to +x instead of +z.
  o->transform().Rotate(Vector3(1, 0, 0), 90.f, engine::Transform::Space::World);
  ExpectNear(o->transform().up(), {0, 0, 1});
}

TEST(GameObject, ActiveInHierarchyFollowsParents) {
  testing_support::World w;
  auto* p = w.engine.CreateGameObject("p");
  auto* c = w.engine.CreateGameObject("c", &p->transform());
  p->SetActive(false);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  auto* other = w.engine.CreateGameObject("other");
  c->transform().SetParent(&other->transform());
  // The child's own flag was true all along, so an active parent is enough to make it active
  // again.
  EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
