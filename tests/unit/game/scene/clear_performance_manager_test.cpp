/*
 * Checks the confetti and camera side of clearing a stage against a small live world. The fixture
 * builds a tagged main camera and a manager holding a material and four textures; a test then sets
 * ranges, a template or a camera manager and asks for confetti or the camera change. Results are
 * read back from outside: the returned shape, the texture on the material both sides share, the
 * emitters hanging under the camera, and the captured log. The template is left out unless a test
 * calls GiveTemplate, so the drawing tests run without emitters.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/camera/camera_manager.h"
#include "game/scene/clear_performance_manager.h"
#include "support/world.h"

namespace {

using engine::TextureHandle;
using engine::Vector3;
using Veltrane::ClearPerformanceManager;
using Shape = Veltrane::ClearPerformanceManager::eConfettiShape;

// The description is built on the first call and kept, so the returned reference stays valid for
// materials made later. It declares _ShapeTexture, the property that Shown reads back.
const engine::ShaderDescription& ParticleShader() {
  static const engine::ShaderDescription shader =
      engine::ShaderDescription("Particle").AddColor("_Color", engine::Color::White()).AddTexture("_ShapeTexture");
  return shader;
}

class ClearPerformanceTest : public ::testing::Test {
 protected:
  // The manager is not handed the camera here, yet its emitters are expected as children of this
  // one, which carries the MainCamera tag. The manager gets the fixture's own material pointer, so
  // a texture it sets is visible to the test.
  ClearPerformanceTest() {
    engine::GameObject* camObj = w.engine.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camera = camObj->AddComponent<engine::Camera>();
    manager = w.engine.CreateGameObject("ClearPerformanceManager")->AddComponent<ClearPerformanceManager>();
    manager->SetConfettiMaterial(material);
    manager->SetConfettiTextures(kTextures[0], kTextures[1], kTextures[2], kTextures[3]);
  }

  // A burst emitter on the confetti material, as the scene's template is.
  void GiveTemplate() {
    engine::GameObject* tpl = w.engine.CreateTemplate("Confetti");
    auto* ps = tpl->AddComponent<engine::ParticleSystem>();
    ps->SetSharedMaterial(material);
    manager->SetConfettiParticleTemplate(tpl);
  }
  // Lists the camera's direct children in child order, so it counts emitters correctly only while
  // nothing else is parented to the camera. The side test relies on that order: left first, then
  // right.
  std::vector<engine::GameObject*> Emitters() const {
    std::vector<engine::GameObject*> out;
    for (engine::Transform* c : camera->transform().children()) out.push_back(c->gameObject());
    return out;
  }
  // Reads the fixture's pointer and not the manager's, so it still answers after the manager's
  // material has been set to null.
  TextureHandle Shown() const { return material->GetTexture("_ShapeTexture"); }

  // Square, heart, star, lightning.
  static constexpr std::array<TextureHandle, 4> kTextures{TextureHandle{11}, TextureHandle{12}, TextureHandle{13},
                                                          TextureHandle{14}};
  // Declared before the world, so capturing starts before the world is built and ends after it is
  // torn down.
  engine::LogCapture log;
  testing_support::World w;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>(ParticleShader());
  engine::Camera* camera = nullptr;
  ClearPerformanceManager* manager = nullptr;
};

// A draw takes the first shape whose threshold lies above it, tried in the order lightning, star,
// heart, square. With the default split, 0 is lightning, 1 to 9 star, 10 to 19 heart and 20 to 99
// square, so the table probes both edges of the bands.
TEST_F(ClearPerformanceTest, TheRangesAreCumulativeThresholds) {
  const struct {
    int draw;
    Shape shape;
  } defaults[] = {{0, Shape::LIGHTNING}, {1, Shape::STAR},    {9, Shape::STAR},   {10, Shape::HEART},
                  {19, Shape::HEART},    {20, Shape::SQUARE}, {99, Shape::SQUARE}};
  for (const auto& c : defaults) EXPECT_EQ(manager->ConfettiShapeOfDraw(c.draw), c.shape) << c.draw;

  // A threshold equal to the one before it leaves an empty band: with lightning at 0, a draw of 0
  // is not below it and falls through to star, which is below 10.
  manager->SetConfettiRanges(0, 10, 20, 100);
  EXPECT_EQ(manager->ConfettiShapeOfDraw(0), Shape::STAR) << "no lightning at all";
  manager->SetConfettiRanges(1, 10, 100, 100);
  EXPECT_EQ(manager->ConfettiShapeOfDraw(99), Shape::HEART) << "no plain squares at all";
}

// 10,000 seeded draws land on the 1 / 9 / 10 / 80 split, the material shows
// the texture of each shape returned, and narrowed ranges rule shapes out.
TEST_F(ClearPerformanceTest, SeededDrawsFollowTheSplitAndPutTheirTextureOnTheMaterial) {
  std::array<int, 4> counts{};
  for (int i = 0; i < 10000; ++i) {
    const Shape s = manager->RequestCreateConfetti();
    // The shape's value indexes both counts and kTextures, so the texture array must keep the
    // enum's order.
    ++counts[static_cast<size_t>(s)];
    ASSERT_EQ(Shown(), kTextures[static_cast<size_t>(s)]) << "draw " << i;
  }
  // Bounds about four standard deviations wide.
  EXPECT_NEAR(counts[Shape::LIGHTNING], 100, 40);
  // For n draws with chance p the deviation is the root of n * p * (1 - p). Star gives the root of
  // 10000 * 0.09 * 0.91, about 28.6, and four of those make roughly 115.
  EXPECT_NEAR(counts[Shape::STAR], 900, 115);
  EXPECT_NEAR(counts[Shape::HEART], 1000, 120);
  EXPECT_NEAR(counts[Shape::SQUARE], 8000, 160);

  manager->SetConfettiRanges(0, 10, 100, 100);
  for (int i = 0; i < 2000; ++i) {
    const Shape s = manager->RequestCreateConfetti();
    ASSERT_NE(s, Shape::LIGHTNING);
    ASSERT_NE(s, Shape::SQUARE);
  }
}

TEST_F(ClearPerformanceTest, AMissingTextureKeepsTheOldOneButTheShapeStands) {
  manager->SetConfettiRanges(0, 0, 100, 100);  // always a heart
  // Starts from the star's texture, which a heart draw would not set, so finding it afterwards
  // shows that the missing heart texture left the material alone.
  material->SetTexture("_ShapeTexture", kTextures[2]);
  manager->SetConfettiTextures(kTextures[0], TextureHandle{}, kTextures[2], kTextures[3]);
  EXPECT_EQ(manager->RequestCreateConfetti(), Shape::HEART);
  EXPECT_EQ(Shown(), kTextures[2]);
  EXPECT_EQ(log.Count("Warning - ClearPerformanceManager::SetConfettiTexture() - Texture is null..."), 1);

  // Puts the heart texture back first, so that the null material is the only thing missing in the
  // second half.
  manager->SetConfettiTextures(kTextures[0], kTextures[1], kTextures[2], kTextures[3]);
  manager->SetConfettiMaterial(nullptr);
  EXPECT_EQ(manager->RequestCreateConfetti(), Shape::HEART);
  EXPECT_EQ(log.Count("Warning - ClearPerformanceManager::SetConfettiSprite() - ConfettiMaterial is null..."), 1);
  EXPECT_EQ(Shown(), kTextures[2]);
}

TEST_F(ClearPerformanceTest, TwoEmittersFireFromEitherSideOfTheCameraAndFollowIt) {
  // A moved and turned camera makes local and world values differ, so the exact local offsets
  // below would not match if the emitters were placed in world space.
  camera->transform().SetPosition({0.f, 3.f, -20.f});
  camera->transform().SetEulerAngles({20.f, 30.f, 0.f});
  GiveTemplate();
  manager->RequestCreateConfetti();
  const std::vector<engine::GameObject*> emitters = Emitters();
  ASSERT_EQ(emitters.size(), 2u);
  const Vector3 left = emitters[0]->transform().localPosition();
  const Vector3 right = emitters[1]->transform().localPosition();
  EXPECT_EQ(left, Vector3(-5.f, -10.f, 10.f));
  EXPECT_EQ(right, Vector3(5.f, -10.f, 10.f));
  const Vector3 leftAngles = emitters[0]->transform().localEulerAngles();
  const Vector3 rightAngles = emitters[1]->transform().localEulerAngles();
  // Angles are read back in the range from 0 to 360: 285 is the same turn as -75 degrees, and the
  // right emitter's 270 the same as -90, opposite to the left one's 90.
  EXPECT_NEAR(leftAngles.x, 285.f, 1e-3f);
  EXPECT_NEAR(leftAngles.y, 90.f, 1e-3f);
  EXPECT_NEAR(rightAngles.x, 285.f, 1e-3f);
  EXPECT_NEAR(rightAngles.y, 270.f, 1e-3f);
  EXPECT_FLOAT_EQ(emitters[0]->transform().localScale().x, 1.f);
  for (engine::GameObject* e : emitters) {
    ASSERT_NE(e->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_EQ(e->GetComponent<engine::ParticleSystem>()->sharedMaterial(), material);
  }

  // Moves the camera after the emitters exist. The right one must land where the camera now maps
  // its old local offset, which holds only if it stays parented.
  camera->transform().SetPosition({10.f, 0.f, 0.f});
  EXPECT_NEAR(glm::distance(emitters[1]->transform().position(), camera->transform().TransformPoint(right)), 0.f,
              1e-4f);
}

TEST_F(ClearPerformanceTest, WithoutATemplateNoEmitterIsMadeAndTheShapeIsStillDrawn) {
  // The first threshold already covers draws 0 to 99, so the result is lightning whatever is
  // drawn.
  manager->SetConfettiRanges(100, 100, 100, 100);
  EXPECT_EQ(manager->RequestCreateConfetti(), Shape::LIGHTNING);
  EXPECT_TRUE(Emitters().empty());
  EXPECT_EQ(Shown(), kTextures[3]);
}

TEST_F(ClearPerformanceTest, TheClearCameraTakesOverOverTheInterpolationTime) {
  using Kind = Veltrane::CameraManager::CAMERA_KIND;
  manager->RequestStartCamera();  // no camera manager: nothing to do

  auto* cameras = w.engine.CreateGameObject("CameraManager")->AddComponent<Veltrane::CameraManager>();
  cameras->SetCamera(camera);
  // One frame lets the camera manager settle on the player camera, so that the change to the clear
  // camera can be told from the starting state.
  w.Step();
  ASSERT_EQ(cameras->currentCameraType(), Kind::PLAYER);
  manager->SetCameraManager(cameras);
  manager->SetCameraInterpTime(0.75f);
  manager->RequestStartCamera();
  EXPECT_EQ(cameras->currentCameraType(), Kind::CLEAR_PERFORMANCE);
  // The active camera is by now the clear camera, so this reads the time the manager passed on
  // with the change.
  EXPECT_FLOAT_EQ(cameras->activeCamera()->interpTime(), 0.75f);
}

}  // namespace
