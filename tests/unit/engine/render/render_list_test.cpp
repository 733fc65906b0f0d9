// The draw list: what a frame hands the GPU backend.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "support/alloc_counter.h"
#include "support/world.h"

namespace {

using engine::Vector3;

// Builds small worlds and checks what RenderList::Collect copies out of them: mesh draws, camera,
// lighting, sky, lines and particles. A test sets up objects through the fixture's World, calls
// Collect, then reads the list; collecting again replaces the earlier contents, so tests change
// the scene and collect once more to see the difference. Line and particle draws hold offsets into
// shared point and instance arrays, so those are read through the draw. The last test repeats the
// cycle under an allocation counter.
std::shared_ptr<engine::Material> LitMaterial() {
  return std::make_shared<engine::Material>(
      engine::ShaderDescription("Lit").AddColor("_BaseColor", engine::Color::White()).AddTexture("_ShapeTexture"));
}

struct RenderListTest : ::testing::Test {
  testing_support::World w;
  // One list serves the whole test, so a second Collect also shows that nothing is left over from
  // the first.
  engine::RenderList list;
  engine::Camera* camera = nullptr;

  void SetUp() override {
    auto* cam = w.engine.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    // Ten units back on z, which makes expected view depths easy to work out: an object at z = 3
    // is 13 away.
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
  }
  // The position is local, so with a parent it is relative to that parent. Each call makes its own
  // material, which lets a test tell by the material pointer which renderer a draw came from.
  engine::MeshRenderer* AddMesh(const char* name, const Vector3& at, engine::Transform* parent = nullptr) {
    auto* go = w.engine.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(at);
    return go->AddComponent<engine::MeshRenderer>("cube", LitMaterial());
  }
};

TEST_F(RenderListTest, OnlyActiveLiveEnabledRenderersAreDrawn) {
  auto* shown = AddMesh("shown", {1, 2, 3});
  auto* parent = w.engine.CreateGameObject("parent");
  AddMesh("under inactive parent", {0, 0, 0}, &parent->transform());
  parent->SetActive(false);
  auto* inactiveSelf = AddMesh("inactive", {0, 0, 0});
  inactiveSelf->gameObject()->SetActive(false);
  AddMesh("disabled", {0, 0, 0})->SetEnabled(false);
  auto* doomed = AddMesh("doomed", {0, 0, 0});
  w.engine.CreateTemplate("template")->AddComponent<engine::MeshRenderer>("cube", LitMaterial());
  // This step has to come before Destroy. A step after it would end the frame and reclaim the
  // doomed object, and the case of an object marked but still present would go untested.
  w.Step();
  w.engine.Destroy(doomed->gameObject());  // marked; reclaimed only when the frame ends

  list.Collect(w.engine);
  ASSERT_EQ(list.meshes().size(), 1u);
  const engine::MeshDraw& d = list.meshes()[0];
  EXPECT_EQ(d.material, shown->sharedMaterial().get());
  EXPECT_EQ(d.meshId, w.engine.Get<engine::MeshLibrary>().Find("cube"));
  // Column 3 of a glm matrix holds the translation, so this is the object's world position.
  EXPECT_EQ(Vector3(d.model[3]), Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(d.viewDepth, 13.f) << "3 in front of the origin, 10 from the camera";

  // Turning the parent back on shows its child again.
  parent->SetActive(true);
  list.Collect(w.engine);
  // Only the child of the reactivated parent joins the first mesh. The self-inactive, disabled,
  // doomed and template ones stay out, which gives 2.
  EXPECT_EQ(list.meshes().size(), 2u);
}

TEST_F(RenderListTest, CameraLightingAndSky) {
  camera->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1.f});
  auto& settings = w.engine.Get<engine::RenderSettings>();
  // Deliberately of length 2, so the (0, -1, 0) expected below can only come from normalising.
  settings.lightDirection = {0, -2, 0};
  settings.skybox =
      std::make_shared<engine::Material>(engine::ShaderDescription("Sky").AddColor("_Tint", {1, 0, 0, 1}));
  list.Collect(w.engine);
  ASSERT_TRUE(list.camera().valid);
  EXPECT_EQ(list.camera().view, camera->viewMatrix());
  EXPECT_EQ(list.camera().projection, camera->projectionMatrix());
  EXPECT_EQ(list.camera().position, Vector3(0, 0, -10));
  EXPECT_EQ(list.camera().background, camera->backgroundColor());
  EXPECT_EQ(list.lighting().lightDirection, Vector3(0, -1, 0)) << "normalised";
  EXPECT_EQ(list.sky(), settings.skybox.get());
  EXPECT_EQ(list.screenWidth(), 720);

  // Only a camera tagged MainCamera is the main one.
  camera->gameObject()->SetTag("Untagged");
  list.Collect(w.engine);
  // The camera component is still active and enabled here; losing the tag is enough to leave the
  // list without a valid camera.
  EXPECT_FALSE(list.camera().valid);
}

TEST_F(RenderListTest, LinesArriveInWorldSpace) {
  auto* holder = w.engine.CreateGameObject("holder");
  holder->transform().SetPosition({10, 0, 0});
  holder->transform().SetEulerAngles({0, 90, 0});  // local +z becomes world +x
  auto* local = holder->AddComponent<engine::LineRenderer>();
  local->SetPositionCount(3);
  local->SetPosition(1, {0, 0, 2});
  local->SetPosition(2, {0, 1, 2});
  local->SetWidth(0.2f, 0.1f);
  local->SetColor({1, 0, 0, 1});
  auto* world = w.engine.CreateGameObject("world", &holder->transform())->AddComponent<engine::LineRenderer>();
  world->SetUseWorldSpace(true);
  // No point count is set on this line, so the test relies on a new LineRenderer already having a
  // point 1. FramesCollectWithoutAllocating relies on it too.
  world->SetPosition(1, {5, 5, 5});
  auto* single = w.engine.CreateGameObject("one point")->AddComponent<engine::LineRenderer>();
  single->SetPositionCount(1);

  list.Collect(w.engine);
  ASSERT_EQ(list.lines().size(), 2u) << "a line needs two points";
  // Indexing by 0 and 1 relies on draws arriving in the order the line objects were created.
  const engine::LineDraw& a = list.lines()[0];
  EXPECT_EQ(a.pointCount, 3u);
  EXPECT_FLOAT_EQ(a.startWidth, 0.2f);
  EXPECT_FLOAT_EQ(a.endWidth, 0.1f);
  EXPECT_EQ(a.color, engine::Color(1, 0, 0, 1));
  const auto& p = list.linePoints();
  const Vector3 expected[] = {{10, 0, 0}, {12, 0, 0}, {12, 1, 0}};
  // The points went through a 90 degree rotation, so they are compared within a tolerance: (0, 0,
  // 2) turns into (2, 0, 0) and the holder's x of 10 makes it (12, 0, 0). The world-space point
  // below skips that maths and is compared exactly.
  for (int i = 0; i < 3; ++i) EXPECT_LT(glm::length(p[a.firstPoint + i] - expected[i]), 1e-5f) << i;
  const engine::LineDraw& b = list.lines()[1];
  EXPECT_EQ(p[b.firstPoint + 1], Vector3(5, 5, 5)) << "world-space points are not moved by the parent";
}

TEST_F(RenderListTest, ParticlesInWorldSpaceWithTheirSprite) {
  auto& textures = w.engine.Get<engine::TextureLibrary>();
  const auto star = textures.Add("star", 1, 1, {255, 255, 255, 255});
  const auto heart = textures.Add("heart", 1, 1, {255, 0, 0, 255});

  auto* go = w.engine.CreateGameObject("sparks");
  go->transform().SetPosition({0, 5, 0});
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  // Without speed, and with a Point shape, the particles stay where they are emitted, so the
  // position can be checked exactly against the emitter's (0, 5, 0).
  ps->settings().startSpeed = 0.f;
  ps->settings().shape = engine::ParticleSystem::Shape::Point;
  ps->settings().startLifetime = 2.f;
  ps->settings().texture = "star";
  ps->Emit(3);
  auto* shaped = w.engine.CreateGameObject("confetti")->AddComponent<engine::ParticleSystem>();
  shaped->settings().simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  shaped->SetSharedMaterial(LitMaterial());
  shaped->sharedMaterial()->SetTexture("_ShapeTexture", heart);
  shaped->settings().texture = "star";  // the material's texture wins
  shaped->Emit(2);
  auto* hidden = w.engine.CreateGameObject("hidden")->AddComponent<engine::ParticleSystem>();
  // These four are emitted before the object is hidden, so the total of 5 below (3 + 2) shows that
  // living particles of an inactive object are left out.
  hidden->Emit(4);
  hidden->gameObject()->SetActive(false);

  list.Collect(w.engine);
  ASSERT_EQ(list.particleDraws().size(), 2u);
  const engine::ParticleDraw& a = list.particleDraws()[0];
  EXPECT_EQ(a.count, 3u);
  EXPECT_EQ(a.texture, star);
  EXPECT_EQ(list.particleDraws()[1].texture, heart);
  EXPECT_EQ(list.particles().size(), 5u);
  const engine::ParticleInstance& first = list.particles()[a.first];
  EXPECT_EQ(first.position, Vector3(0, 5, 0)) << "local particles follow their emitter";
  EXPECT_FLOAT_EQ(first.life, 0.f);

  // Half their life later.
  ps->Simulate(1.f);
  list.Collect(w.engine);
  EXPECT_FLOAT_EQ(list.particles()[list.particleDraws()[0].first].life, 0.5f);
}

TEST_F(RenderListTest, UnknownMeshWarnsOnceAndIsSkipped) {
  auto* r = AddMesh("odd", {0, 0, 0});
  r->SetMeshName("dodecahedron");
  engine::LogCapture log;
  // Three collects meet the same unknown name, yet the log may hold just one warning.
  for (int i = 0; i < 3; ++i) list.Collect(w.engine);
  EXPECT_TRUE(list.meshes().empty());
  EXPECT_EQ(log.Count("Warning - RenderList::Collect() - Mesh \"dodecahedron\" is not found..."), 1);
  // A renderer that was skipped is not shut out for good; a known mesh name brings it back on the
  // next Collect.
  r->SetMeshName("sphere");
  list.Collect(w.engine);
  ASSERT_EQ(list.meshes().size(), 1u);
  EXPECT_EQ(list.meshes()[0].meshId, w.engine.Get<engine::MeshLibrary>().Find("sphere"));
}

TEST_F(RenderListTest, FramesCollectWithoutAllocating) {
  for (int i = 0; i < 40; ++i) AddMesh("body", {float(i % 5), float(i / 5), 0});
  for (int i = 0; i < 10; ++i) {
    auto* line = w.engine.CreateGameObject("beam")->AddComponent<engine::LineRenderer>();
    line->SetPosition(1, {float(i), 1, 1});
  }
  auto* ps = w.engine.CreateGameObject("sparks")->AddComponent<engine::ParticleSystem>();
  ps->settings().maxParticles = 100;
  ps->settings().rateOverTime = 200.f;
  ps->settings().startLifetime = 0.3f;
  // Growth during these frames is allowed, which is why the counter is created only afterwards.
  for (int i = 0; i < 30; ++i) {  // the pool fills and the buffers reach their size
    w.Step();
    list.Collect(w.engine);
  }

  testing_support::AllocationCount count;
  size_t drawn = 0;
  for (int i = 0; i < 120; ++i) {
    w.Step();
    list.Collect(w.engine);
    drawn += list.meshes().size() + list.lines().size() + list.particles().size();
  }
  EXPECT_EQ(count.Stop(), 0);
  // Guards against a zero count that came from drawing nothing: 40 meshes and 10 lines make at
  // least 50 items a frame over 120 frames. Particles come on top, and their number is not relied
  // on.
  EXPECT_GE(drawn, 120u * 50u);
}

}  // namespace
