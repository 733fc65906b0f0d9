// The UI drawn for real over a 3D frame through an offscreen OpenGL
// context, checked pixel by pixel. Skipped, saying why, where no GL 3.3
// context can be made; the text case also where no font is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/offscreen_gl.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/world.h"

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Vector2;

struct Rgb {
  int r, g, b;
};

// One GL context serves the whole suite, since it is static, while gtest builds a fresh fixture,
// and so a fresh world, renderer and target, for each test. A test places elements under the
// canvas, calls Draw, then reads the result with At. The pixels stay those of the last Draw, so a
// change to the scene shows only after another one.
class GlUi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_context = new engine::gl::OffscreenContext;
    // On failure s_why keeps the reason for the skip message, and a null s_context tells SetUp and
    // TearDown that there is nothing to use.
    if (!s_context->Create(s_why)) {
      delete s_context;
      s_context = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete s_context;
    s_context = nullptr;
  }

  void SetUp() override {
    if (!s_context) GTEST_SKIP() << "No offscreen OpenGL context (" << s_why << "); nothing drawn";
    ASSERT_TRUE(s_context->MakeCurrent());
    ASSERT_TRUE(renderer.Init());
    auto* cam = w.engine.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -5});
    cam->AddComponent<engine::Camera>()->SetBackgroundColor(kBackground);
    // No glow, so that light from bright areas cannot shift the colours the tests compare.
    w.engine.Get<engine::RenderSettings>().glowIntensity = 0.f;
    canvas = ui::CreateCanvas(w.engine, "Canvas");
  }
  void TearDown() override {
    // gtest runs TearDown even when SetUp has skipped, so the missing context has to be checked
    // again before any GL object is released.
    if (!s_context) return;
    target.Release();
    renderer.Shutdown();
  }

  void Draw(int width, int height) {
    // The screen takes its new size before the step, so the frame that is stepped and collected
    // belongs to the same size as the target it is drawn into.
    w.engine.screen().width = width;
    w.engine.screen().height = height;
    ASSERT_TRUE(target.Resize(width, height));
    w.Step();
    list.Collect(w.engine);
    renderer.Render(list, w.engine.Get<engine::MeshLibrary>(), w.engine.Get<engine::TextureLibrary>(),
                    target.framebuffer(), width, height);
    ASSERT_TRUE(engine::gl::ReadPixels(target.framebuffer(), width, height, pixels));
    m_width = width;
    m_height = height;
  }
  // Pixel (x, y) counted from the bottom-left, as the UI's screen space.
  Rgb At(int x, int y) const {
    // The buffer holds the top row first, four bytes a pixel, so y is flipped. In a 90 x 160
    // frame, pixel (45, 80) is in row 79 and starts at byte (79 * 90 + 45) * 4 = 28620. Both
    // coordinates must lie inside the last drawn frame, as nothing checks them here.
    const size_t row = static_cast<size_t>(m_height - 1 - y);
    const size_t i = (row * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // The numbers are the bytes of kBackground, with two levels of slack for rounding. Change both
  // together.
  static bool IsBackground(const Rgb& p) {
    return std::abs(p.r - 26) <= 2 && std::abs(p.g - 51) <= 2 && std::abs(p.b - 77) <= 2;
  }
  static std::string Str(const Rgb& p) {
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
  }

  // With both anchors at one point, size is the element's own size. With anchors {0, 0} and {1, 1}
  // and a zero size it stretches over its whole parent. Without a parent it goes directly under
  // the canvas.
  ui::RectTransform* Element(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                             engine::Transform* parent = nullptr) {
    ui::RectTransform* rt = ui::CreateUiObject(w.engine, name, parent ? parent : &canvas->transform());
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }

  static constexpr Color kBackground{26 / 255.f, 51 / 255.f, 77 / 255.f, 1.f};
  static inline engine::gl::OffscreenContext* s_context = nullptr;
  static inline std::string s_why;

  testing_support::World w;
  ui::Canvas* canvas = nullptr;
  engine::RenderList list;
  engine::gl::GlRenderer renderer;
  engine::gl::RenderTarget target;
  std::vector<uint8_t> pixels;
  int m_width = 0, m_height = 0;
};

TEST_F(GlUi, AnImageFillsItsRectangleAtEveryResolution) {
  // 300 x 240 canvas units, its lower-left corner 90 right of and 120
  // above the canvas centre.
  ui::RectTransform* rt = Element("Plate", {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 240}, {300, 240});
  rt->gameObject()->AddComponent<ui::Image>()->SetColor({1, 0.5f, 0, 1});
  // The second size is three times the first in both directions, so the same element is checked at
  // another scale.
  for (const auto& [width, height] : {std::pair{90, 160}, {270, 480}}) {
    Draw(width, height);
    // Read after Draw, because the rectangle in pixels depends on the screen size.
    const ui::Rect r = rt->screenRect();
    const std::string where = std::to_string(width) + "x" + std::to_string(height);
    // Every pixel whose centre lies inside is the colour; one pixel beyond
    // each edge is the background.
    for (int y = static_cast<int>(std::ceil(r.y)); y + 0.5f < r.y + r.height; ++y)
      for (int x = static_cast<int>(std::ceil(r.x)); x + 0.5f < r.x + r.width; ++x) {
        const Rgb p = At(x, y);
        // Half green is 127.5 of 255 and may round either way, hence the slack.
        ASSERT_TRUE(p.r > 250 && std::abs(p.g - 128) <= 2 && p.b < 3) << x << "," << y << " " << Str(p) << where;
      }
    // For a rectangle from 20.5 to 45.5 this gives left 19 and right 46. Pixels an edge cuts
    // through, here 20 and 45, are never taken as outside ones.
    const int left = static_cast<int>(std::floor(r.x)) - 1, right = static_cast<int>(std::ceil(r.x + r.width));
    const int bottom = static_cast<int>(std::floor(r.y)) - 1, top = static_cast<int>(std::ceil(r.y + r.height));
    const int midX = static_cast<int>(r.center().x), midY = static_cast<int>(r.center().y);
    for (const auto& [x, y] : {std::pair{left, midY}, {right, midY}, {midX, bottom}, {midX, top}})
      EXPECT_TRUE(IsBackground(At(x, y))) << x << "," << y << " " << Str(At(x, y)) << " " << where;
  }
}

TEST_F(GlUi, TranslucentImagesBlendOverTheFrame) {
  auto* image = Element("Veil", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<ui::Image>();
  image->SetColor({1, 1, 1, 0.5f});
  Draw(90, 160);
  const Rgb p = At(45, 80);
  // At half alpha each channel lands midway between background and white: 140, 153 and 166.
  EXPECT_NEAR(p.r, (26 + 255) / 2, 2);
  EXPECT_NEAR(p.g, (51 + 255) / 2, 2);
  EXPECT_NEAR(p.b, (77 + 255) / 2, 2);
}

TEST_F(GlUi, TextDrawsInkInsideItsRectangleOnly) {
  if (!ui::Fonts::Available()) GTEST_SKIP() << "no font installed";
  ui::RectTransform* rt = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 200});
  auto* text = rt->gameObject()->AddComponent<ui::Text>();
  text->SetText("Glintmaze 10");
  text->SetFontSize(110);
  text->SetColor(Color::White());
  text->SetAlignment(ui::TextAnchor::MiddleCenter);
  for (const auto& [width, height] : {std::pair{270, 480}, {540, 960}}) {
    Draw(width, height);
    const ui::Rect r = rt->screenRect();
    int inside = 0, bright = 0, outside = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgb p = At(x, y);
        // Whatever differs from the background counts as ink, faint smoothed edge pixels included,
        // so even a slight spill past the rectangle is noticed.
        if (IsBackground(p)) continue;
        // Half a pixel is added to test the pixel's centre.
        if (r.Contains({x + 0.5f, y + 0.5f})) {
          ++inside;
          if (p.r > 240 && p.g > 240 && p.b > 240) ++bright;
        } else {
          ++outside;
        }
      }
    const std::string where = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_EQ(outside, 0) << where;
    // Twelve letters and digits cover a good share of it, and their
    // strokes have solid white cores besides their smoothed edges.
    EXPECT_GT(inside, static_cast<int>(r.width * r.height * 0.08f)) << where;
    EXPECT_GT(bright, inside / 8) << where;
  }
}

TEST_F(GlUi, AHoleInADimmingOverlayShowsTheSceneBehind) {
  auto lit = std::make_shared<engine::Material>(engine::ShaderDescription("Lit").AddColor("_BaseColor", Color::White()));
  lit->SetColor("_BaseColor", {1, 0, 0, 1});
  // The cube stays at the origin, straight ahead of the camera, so it covers the middle pixel (45,
  // 80) of a 90 x 160 frame.
  w.engine.CreateGameObject("Cube")->AddComponent<engine::MeshRenderer>("cube", lit);
  ui::RectTransform* screen = Element("Overlay", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* overlay = screen->gameObject()->AddComponent<ui::Image>();
  overlay->SetColor({0, 0, 0, 1});
  // Anchored inside the overlay, the hole only marks a rectangle; AddHole below is what ties it to
  // the image it cuts.
  ui::RectTransform* holeRect = Element("Hole", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 240}, &screen->transform());
  overlay->AddHole(holeRect->gameObject()->AddComponent<ui::Hole>());
  Draw(90, 160);
  const Rgb mid = At(45, 80);
  EXPECT_GT(mid.r, 100) << "the red cube through the hole: " << Str(mid);
  // Comparing green with red keeps the check free of how brightly the cube is lit.
  EXPECT_LT(mid.g, mid.r / 3);
  // Two opposite corners, then one point above the hole and one to its left.
  for (const auto& [x, y] : {std::pair{2, 2}, {87, 157}, {45, 120}, {20, 80}}) {
    const Rgb p = At(x, y);
    EXPECT_TRUE(p.r < 3 && p.g < 3 && p.b < 3) << x << "," << y << " " << Str(p);
  }
  // Just inside the hole's edges the scene shows, just outside the overlay.
  const ui::Rect h = holeRect->screenRect();
  const auto dark = [](const Rgb& p) { return p.r < 3 && p.g < 3 && p.b < 3; };
  // Either the cube or the bare background may show here. Neither is dark, as the background's
  // weakest channel is 26.
  EXPECT_FALSE(dark(At(static_cast<int>(h.x) + 1, static_cast<int>(h.y) + 1)));
  // If the hole ran from 35 to 55, these probes would read pixels 36 and 53, and the next one 33,
  // each keeping one pixel clear of the edge.
  EXPECT_FALSE(dark(At(static_cast<int>(h.x + h.width) - 2, static_cast<int>(h.y + h.height) - 2)));
  EXPECT_TRUE(dark(At(static_cast<int>(h.x) - 2, static_cast<int>(h.y) + 1)));
  // Without the hole the overlay covers the cube too.
  holeRect->gameObject()->SetActive(false);
  // The pixels still hold the frame with the hole until this draw.
  Draw(90, 160);
  EXPECT_LT(At(45, 80).r, 3);
}

}  // namespace
