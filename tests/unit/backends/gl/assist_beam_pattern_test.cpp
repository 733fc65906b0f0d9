// A beam's dash pattern, drawn for real through an offscreen OpenGL
// context: the core dims between the dashes, a beam without a pattern
// stays whole, and the dashes move along the beam away from its start.
// Skipped, saying why, where no GL 3.3 context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "gl_fixture.h"

namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 160;

class AssistBeamPattern : public gl_test::OffscreenGlTest {
 protected:
  AssistBeamPattern() : OffscreenGlTest(kWidth, kHeight) {}
  void BuildScene() override {
    // A red beam with a white core straight across the screen, starting
    // off its left edge.
    auto* line = w.engine.CreateGameObject("beam")->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetPosition(0, {-3, 0, 0});
    line->SetPosition(1, {3, 0, 0});
    line->SetWidth(0.1f, 0.1f);
    material = std::make_shared<engine::Material>(engine::ShaderDescription("Beam")
                                                      .AddColor("_Color", {1, 0, 0, 1})
                                                      .AddColor("_EmissiveColor", {1, 1, 1, 1})
                                                      .AddVector("_Pattern", {0, 0, 0, 0}));
    line->SetSharedMaterial(material);
  }
  // The green of the beam's middle row, left to right: the white core
  // shows in it, the red ribbon does not.
  std::vector<int> CoreRow() {
    Draw();
    std::vector<int> row(kWidth, 0);
    if (HasFatalFailure()) return row;  // nothing was read back
    for (int x = 0; x < kWidth; ++x) row[x] = At(x, kHeight / 2).g;
    return row;
  }
  // Where the first dash after column `from` begins.
  static int DashStart(const std::vector<int>& row, int from) {
    for (int x = from + 1; x < kWidth; ++x)
      if (row[x - 1] < 150 && row[x] >= 150) return x;
    return -1;
  }

  std::shared_ptr<engine::Material> material;
};

TEST_F(AssistBeamPattern, DashesDimTheCoreBetweenThemAndMoveAlong) {
  const std::vector<int> plain = CoreRow();
  for (int x = 0; x < kWidth; ++x) EXPECT_GT(plain[x], 200) << "a plain beam is whole, column " << x;

  // Long dashes one unit long (about 28 pixels here) moving one unit a second.
  material->SetVector("_Pattern", {1, 1, 1, 0});
  const std::vector<int> before = CoreRow();
  int lit = 0, dim = 0;
  for (int g : before) (g >= 150 ? lit : dim) += 1;
  EXPECT_GT(lit, kWidth / 3);
  EXPECT_GT(dim, kWidth / 4);
  const int edge = DashStart(before, 0);
  ASSERT_GE(edge, 0);
  const int next = DashStart(before, edge + 4);
  ASSERT_GE(next, 0);
  EXPECT_NEAR(next - edge, 28, 3) << "one pattern length apart";

  // 0.25 s later every dash has moved a quarter unit, away from the start.
  w.Step(15);
  const std::vector<int> after = CoreRow();
  const int moved = DashStart(after, edge - 2);
  ASSERT_GE(moved, 0);
  EXPECT_NEAR(moved - edge, 7, 2);
}

}  // namespace
