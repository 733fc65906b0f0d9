// The game scene's backdrop: the sky's colour cycle starts from the scene's
// own tint family on a copy of the sky material, the orb circles beyond
// the camera, and the wire lattice streaks while the stage is played.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/ambient_build.h"
#include "content/game_scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/ambient/background_controller.h"
#include "game/ambient/stage_wire.h"
#include "game/ambient/stage_wire_manager.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

TEST_F(GameSceneTest, TheBackdropCyclesTheSkyCirclesTheOrbAndStreaksTheWires) {
  w.engine.sceneManager().LoadSceneNow("Game");
  // The scene's own sky, before the backdrop's first frame.
  const std::shared_ptr<engine::Material> shared = w.engine.Get<engine::RenderSettings>().skybox;
  ASSERT_NE(shared, nullptr);
  const engine::Color tint = shared->GetColor("_Tint");
  w.Step();
  auto* bg = w.engine.FindObjectOfType<BackgroundController>();
  auto* wires = w.engine.FindObjectOfType<StageWireManager>();
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(wires, nullptr);

  // The cycle tints its own copy of the sky, starting from one of its
  // pairs, the scene's tint among them; the shared material keeps its colour.
  const auto& sky = w.engine.Get<engine::RenderSettings>().skybox;
  ASSERT_EQ(sky, bg->skyMaterial());
  EXPECT_NE(sky, shared);
  EXPECT_EQ(shared->GetColor("_Tint"), tint);
  EXPECT_TRUE(std::any_of(bg->colorTable().begin(), bg->colorTable().end(),
                          [&](const BackgroundController::ColorTable& p) { return p.SkyColor == tint; }));
  const engine::Color held = bg->currentColorTable().SkyColor;
  EXPECT_EQ(sky->GetColor("_Tint"), engine::Color(held.r, held.g, held.b, 1.f));
  // Every pair is dark enough for the glowing bodies to stand out.
  for (const auto& pair : bg->colorTable())
    EXPECT_LT(std::max({pair.SkyColor.r, pair.SkyColor.g, pair.SkyColor.b}), 0.45f);

  // Through a whole change the sky moves, and the orb's material follows.
  w.Step(60 * 8 + 30);
  EXPECT_EQ(bg->sequence(), BackgroundController::STAY);
  const engine::Color next = bg->currentColorTable().OrbColor;
  const engine::Color orb = bg->orbMaterial()->GetColor("_Color");
  EXPECT_NEAR(orb.r, next.r, 1e-5f);
  EXPECT_NEAR(orb.g, next.g, 1e-5f);
  EXPECT_NEAR(orb.b, next.b, 1e-5f);
  EXPECT_EQ(orb.a, 1.f);

  // The orb stays beyond the farthest camera.
  auto* orbObject = w.engine.Find("BackgroundOrb");
  ASSERT_NE(orbObject, nullptr);
  const float farthest = content::kCameraDistances.back() + content::kCameraZoomOut;
  for (int i = 0; i < 20; ++i) {
    w.Step(30);
    EXPECT_GT(glm::length(orbObject->transform().position()), farthest + 10.f);
  }

  // Ten streaks a second run along the lattice, each hiding again.
  ASSERT_EQ(wires->stageWires().size(), 300u);
  const int before = wires->requestCount();
  w.Step(60);
  EXPECT_NEAR(wires->requestCount() - before, 10, 1);
  int lit = 0;
  for (const auto& wire : wires->stageWires()) lit += wire->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_GE(lit, 8);
  EXPECT_LE(lit, 14);
}

}  // namespace
}  // namespace scenario
