#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "support/world.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;
namespace Physics = engine::Physics;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Raycast : public testing::Test {
 protected:
  BoxCollider* Box(const char* name, const Vector3& pos, const Vector3& size = Vector3(1.f),
                   engine::Transform* parent = nullptr) {
    GameObject* go = w.engine.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  SphereCollider* Sphere(const char* name, const Vector3& pos, float radius) {
    GameObject* go = w.engine.CreateGameObject(name);
    go->transform().SetLocalPosition(pos);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    return s;
  }

  testing_support::World w;
};

TEST_F(Raycast, NearestOfSeveralWinsWhateverTheirOrder) {
  auto* far = Box("far", {0, 0, 20});
  auto* near = Box("near", {0, 0, 5});
  Box("middle", {0, 0, 10});
  Sphere("beside", {3, 0, 2}, 1.f);  // off the ray

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.transform, &near->transform());
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  ExpectNear(hit.point, {0, 0, 4.5f});
  ExpectNear(hit.normal, {0, 0, -1});

  // From the far side, along an unnormalised direction: distance stays in
  // world units.
  ASSERT_TRUE(Physics::Raycast({0, 0, 30}, {0, 0, -7}, hit));
  EXPECT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-5f);
  ExpectNear(hit.normal, {0, 0, 1});

  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit)) << "everything lies behind the ray";
  EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(Raycast, MaxDistanceCountsAHitExactlyAtTheLimit) {
  Box("wall", {0, 0, 5}, Vector3(2.f));  // front face at z = 4
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float maxDistance;
    bool hits;
  } cases[] = {
      {3.999f, false}, {4.f, true}, {4.001f, true}, {std::numeric_limits<float>::infinity(), true},
      {0.f, false},    {-1.f, false}, {nan, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "maxDistance " << c.maxDistance);
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance), c.hits);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance), c.hits);
    if (c.hits) {
      EXPECT_FLOAT_EQ(hit.distance, 4.f);
    }
  }
}

TEST_F(Raycast, LayerMasksChooseWhatTheRaySees) {
  auto* ghost = Box("ghost", {0, 0, 3});
  ghost->gameObject()->SetLayer(engine::kIgnoreRaycastLayer);
  auto* tapOnly = Box("tap only", {0, 0, 4.5f});
  tapOnly->gameObject()->SetLayer(engine::kTapOnlyLayer);
  auto* onFive = Box("five", {0, 0, 6});
  onFive->gameObject()->SetLayer(5);
  auto* onTop = Box("top", {0, 0, 9});
  onTop->gameObject()->SetLayer(31);
  auto* bogus = Box("bogus layer", {0, 0, 1});
  bogus->gameObject()->SetLayer(40);  // not a layer: never matches any mask

  const struct {
    int mask;
    const engine::Collider* expected;
  } cases[] = {
      {engine::kDefaultRaycastLayers, onFive},
      // Taps see tap-only shapes, and still not what ignores every ray.
      {engine::kTapRaycastLayers, tapOnly},
      {engine::kAllLayers, ghost},
      {engine::LayerBit(engine::kIgnoreRaycastLayer), ghost},
      {engine::LayerBit(31), onTop},
      {engine::LayerBit(5) | engine::LayerBit(31), onFive},
      {engine::LayerBit(engine::kDefaultLayer), nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask);
    RaycastHit hit;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, inf, c.mask), c.expected != nullptr);
    EXPECT_EQ(hit.collider, c.expected);
  }
  // The default cast is the default mask.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, onFive);
}

// World centre and outward normal of one face of a box collider, worked out
// from the transform's own point and vector mapping: the normal is the cross
// product of two world-space edges of the face, turned away from the centre.
struct Face {
  Vector3 center;
  Vector3 normal;
  Vector3 tangent;
  Vector3 nearCorner;  // on the face, just inside one of its corners
};
Face WorldFace(const BoxCollider& box, int axis, float sign) {
  const engine::Transform& t = box.transform();
  const Vector3 half = box.size() * 0.5f;
  Vector3 local = box.center();
  local[axis] += sign * half[axis];
  Vector3 e1(0.f), e2(0.f);
  e1[(axis + 1) % 3] = 1.f;
  e2[(axis + 2) % 3] = 1.f;
  const Vector3 w1 = t.TransformVector(e1), w2 = t.TransformVector(e2);
  const Vector3 corner = local + e1 * (0.49f * box.size()[(axis + 1) % 3]) + e2 * (0.49f * box.size()[(axis + 2) % 3]);
  Face f{t.TransformPoint(local), glm::normalize(glm::cross(w1, w2)), glm::normalize(w1), t.TransformPoint(corner)};
  if (glm::dot(f.normal, f.center - t.TransformPoint(box.center())) < 0.f) f.normal = -f.normal;
  return f;
}

TEST_F(Raycast, HitNormalOnEveryFaceOfTurnedAndStretchedBoxes) {
  // 1: turned and scaled unevenly, with an offset centre.
  auto* plain = Box("plain", {1, 2, 3}, {1, 2, 0.5f});
  plain->transform().SetLocalEulerAngles({30, 45, 10});
  plain->transform().SetLocalScale({2, 0.5f, 3});
  plain->SetCenter({0.1f, 0.2f, -0.3f});
  // 2: turned under a parent stretched along y, so its faces are sheared
  //    and normals no longer follow the box's axes.
  GameObject* stretch = w.engine.CreateGameObject("stretch");
  stretch->transform().SetLocalPosition({-20, 0, 0});
  stretch->transform().SetLocalScale({1, 3, 1});
  auto* sheared = Box("sheared", {0, 0, 0}, {1, 1, 2}, &stretch->transform());
  sheared->transform().SetLocalEulerAngles({0, 20, 45});
  // 3: mirrored on one axis.
  auto* mirrored = Box("mirrored", {20, 0, 0}, {1, 1, 1});
  mirrored->transform().SetLocalScale({-1, 2, 1});
  mirrored->transform().SetLocalEulerAngles({0, 30, 0});

  for (BoxCollider* box : {plain, sheared, mirrored}) {
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {-1.f, 1.f}) {
        SCOPED_TRACE(testing::Message() << box->gameObject()->name() << " axis " << axis << " sign " << sign);
        const Face f = WorldFace(*box, axis, sign);
        // Straight at the face centre, and at a slant towards it.
        for (const Vector3& origin : {f.center + f.normal * 3.f, f.center + f.normal * 2.f + f.tangent * 0.5f}) {
          RaycastHit hit;
          ASSERT_TRUE(Physics::Raycast(origin, f.center - origin, hit));
          EXPECT_EQ(hit.collider, box);
          ExpectNear(hit.point, f.center);
          ExpectNear(hit.normal, f.normal);
          EXPECT_NEAR(hit.distance, glm::length(f.center - origin), 1e-4f);
        }
        // Near a corner, where a too-tight bound around the box would miss.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(f.nearCorner + f.normal, -f.normal, hit));
        EXPECT_EQ(hit.collider, box);
        ExpectNear(hit.point, f.nearCorner);
        ExpectNear(hit.normal, f.normal);
      }
    }
  }
}

TEST_F(Raycast, SphereRadiusFollowsTheLargestScaleAxis) {
  auto* s = Sphere("ball", {0, 0, 10}, 0.5f);
  s->SetCenter({0, 1, 0});
  s->transform().SetLocalScale({1, 2, -3});  // radius 1.5, centre (0, 2, 10)
  const Vector3 c(0, 2, 10);
  const float diag = 1.5f / std::sqrt(2.f);
  const struct {
    Vector3 origin, dir;
    bool hits;
    Vector3 point;
  } cases[] = {
      {{0, 2, 0}, {0, 0, 1}, true, c + Vector3(0, 0, -1.5f)},
      {{5, 2, 10}, {-1, 0, 0}, true, c + Vector3(1.5f, 0, 0)},
      {{0, 2, 20}, {0, 0, -2}, true, c + Vector3(0, 0, 1.5f)},
      {{0, 2 + diag, 0}, {0, 0, 1}, true, c + Vector3(0, diag, -diag)},
      {{0, 3.4f, 0}, {0, 0, 1}, true, c + Vector3(0, 1.4f, -std::sqrt(1.5f * 1.5f - 1.4f * 1.4f))},
      {{0, 3.6f, 0}, {0, 0, 1}, false, {}},   // passes just outside
      {{0, 2, 0}, {0, 0, -1}, false, {}},     // points away
      {{0, 0.4f, 10}, {1, 0, 0}, false, {}},  // the centre offset is scaled too
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.origin.x << "," << k.origin.y << "," << k.origin.z);
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(k.origin, k.dir, hit), k.hits);
    if (!k.hits) continue;
    EXPECT_EQ(hit.collider, s);
    ExpectNear(hit.point, k.point);
    ExpectNear(hit.normal, (k.point - c) / 1.5f);
    EXPECT_NEAR(hit.distance, glm::length(k.point - k.origin), 1e-4f);
  }

  // The world scale is the product down the hierarchy: 2 x 1.5 = 3.
  GameObject* parent = w.engine.CreateGameObject("parent");
  parent->transform().SetLocalPosition({0, -20, 0});
  parent->transform().SetLocalScale({2, 1, 1});
  GameObject* child = w.engine.CreateGameObject("child", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 2});
  child->transform().SetLocalScale({1.5f, 1, 1});
  auto* nested = child->AddComponent<SphereCollider>();
  nested->SetRadius(1.f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, -20, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, nested);
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
}

TEST_F(Raycast, ColliderOnChildOfTurnedParentTurnsWithIt) {
  GameObject* table = w.engine.CreateGameObject("table");
  table->transform().SetLocalPosition({0, 0, 10});
  table->transform().SetLocalEulerAngles({0, 90, 0});  // local +z is world +x, local +x is world -z
  auto* arm = Box("arm", {0, 0, 3}, {4, 1, 1}, &table->transform());
  // The arm sits at world (3, 0, 10) and reaches along world z from 8 to 12.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, arm);
  EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
  ExpectNear(hit.normal, {0, 0, -1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 11.5f}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider, arm);
  ExpectNear(hit.point, {2.5f, 0, 11.5f});
  ExpectNear(hit.normal, {-1, 0, 0});

  // Turning the parent afterwards moves the collider: no stale placement.
  table->transform().SetLocalEulerAngles({0, 0, 0});  // arm now at (0, 0, 13), long along x
  EXPECT_FALSE(Physics::Raycast({3, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(Physics::Raycast({1.5f, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 12.5f, 1e-4f);
}

TEST_F(Raycast, ARayStartingInsideAColliderPassesOutOfIt) {
  auto* room = Box("room", {0, 0, 0}, Vector3(4.f));
  auto* bubble = Sphere("bubble", {0, 0, 0}, 1.f);
  auto* wall = Box("wall", {0, 0, 6});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0.5f}, {0, 0, 1}, hit)) << "inside both room and bubble";
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 5.f, 1e-5f);
  ASSERT_TRUE(Physics::Raycast({0, 0, -0.5f}, {0, 0, 1}, hit)) << "inside, heading through the centres";
  EXPECT_EQ(hit.collider, wall);
  EXPECT_NEAR(hit.distance, 6.f, 1e-5f);

  // Leaving a face the ray starts on, as a beam reflected off a mirror does.
  ASSERT_TRUE(Physics::Raycast({0, 0, 2}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, wall);
  EXPECT_FALSE(Physics::Raycast({0, 0, 2}, {0.6f, 0, 0.8f}, hit)) << "slanting out past the wall";
  EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 1, 1}));

  // From outside, the same colliders are hit.
  ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, room);
  EXPECT_NEAR(hit.distance, 8.f, 1e-5f);
  room->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, bubble);
  EXPECT_NEAR(hit.distance, 9.f, 1e-5f);
}

TEST_F(Raycast, DegenerateRaysHitNothingAndClearTheHit) {
  Box("everywhere", {0, 0, 0}, Vector3(100.f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    Vector3 origin, dir;
  } cases[] = {
      {{0, 0, -60}, {0, 0, 0}},
      {{0, 0, -60}, {nan, 0, 1}},
      {{0, 0, -60}, {0, 0, inf}},
      {{nan, 0, -60}, {0, 0, 1}},
      {{0, 0, -inf}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -60}, {0, 0, 1}, hit));  // leaves a filled-in hit
    EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, hit));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_EQ(hit.transform, nullptr);
    EXPECT_EQ(hit.distance, 0.f);
  }
  // Tiny and huge directions are fine once normalised.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -60}, {0, 0, 1e-30f}, hit));
  EXPECT_NEAR(hit.distance, 10.f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0, -60}, {0, 0, 1e30f}, hit));
  EXPECT_NEAR(hit.distance, 10.f, 1e-4f);
}

TEST_F(Raycast, EqualDistancesGoToTheEarliestRegistered) {
  auto* first = Box("first", {0, 0, 5});
  auto* twin = Sphere("twin", {0, 0, 5}, 0.5f);  // front at the same z = 4.5
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, first);
  first->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, twin);
}

}  // namespace
