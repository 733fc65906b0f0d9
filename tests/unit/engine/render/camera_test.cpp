#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "support/world.h"

namespace {

TEST(Camera, ScreenRaysAndScreenPointsAgree) {
  testing_support::World w;  // 720 x 1280
  auto* go = w.engine.CreateGameObject("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<engine::Camera>();
  go->transform().SetPosition({0, 0, -10});
  EXPECT_EQ(engine::Camera::main(), cam);

  // The centre pixel looks straight ahead.
  const auto centre = cam->ScreenPointToRay({360, 640});
  EXPECT_NEAR(centre.direction.z, 1.f, 1e-6f);
  EXPECT_NEAR(centre.origin.z, -10.f + cam->nearClipPlane(), 1e-5f);

  // A point projected to the screen lies on the ray through that pixel.
  for (engine::Vector3 p : {engine::Vector3(1, 2, 3), engine::Vector3(-2, -1, 0), engine::Vector3(0.5f, 3, 8)}) {
    const auto s = cam->WorldToScreenPoint(p);
    EXPECT_NEAR(s.z, p.z + 10.f, 1e-4f);
    const auto ray = cam->ScreenPointToRay({s.x, s.y});
    const auto closest = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(glm::length(closest - p), 1e-3f);
    const auto back = cam->ScreenToWorldPoint(s);
    EXPECT_LT(glm::length(back - p), 1e-3f);
  }
  // Up on the screen is up in the world; the top edge is half the field of view up.
  const auto top = cam->ScreenPointToRay({360, 1280});
  EXPECT_NEAR(engine::Math::Angle(top.direction, {0, 0, 1}), 30.f, 1e-3f);
  EXPECT_GT(top.direction.y, 0.f);

  // Turned to look along +x, the same centre ray follows it.
  go->transform().SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(cam->ScreenPointToRay({360, 640}).direction.x, 1.f, 1e-5f);
  go->SetActive(false);
  EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace

#include "engine/render/line_renderer.h"

namespace {

TEST(LineRenderer, PointsInLocalOrWorldSpace) {
  testing_support::World w;
  auto* go = w.engine.CreateGameObject("beam");
  go->transform().SetPosition({1, 0, 0});
  go->transform().SetEulerAngles({0, 90, 0});
  auto* line = go->AddComponent<engine::LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  line->SetPosition(1, {0, 0, 4});
  line->SetPosition(2, {9, 9, 9});  // out of range: ignored
  const auto end = line->GetWorldPosition(1);
  EXPECT_NEAR(end.x, 5.f, 1e-5f);
  EXPECT_NEAR(end.z, 0.f, 1e-5f);
  line->SetUseWorldSpace(true);
  EXPECT_EQ(line->GetWorldPosition(1), engine::Vector3(0, 0, 4));
  EXPECT_EQ(line->GetPosition(5), engine::Vector3(0.f));
}

}  // namespace
