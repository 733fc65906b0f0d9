// The UI drawn for real over a 3D frame through an offscreen OpenGL
// context, checked pixel by pixel. Skipped, saying why, where no GL 3.3
// context can be made; the text case also where no font is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gl_fixture.h"

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Vector2;

using gl_test::Rgb;

class GlUi : public gl_test::OffscreenGlTest {
 protected:
  // The world's own screen until a test draws at a size of its own.
  GlUi() : OffscreenGlTest(720, 1280) {}
  void BuildScene() override { canvas = ui::CreateCanvas(w.engine, "Canvas"); }

  // One frame at width x height.
  void Draw(int width, int height) {
    ASSERT_NO_FATAL_FAILURE(SetSize(width, height));
    w.Step();
    ASSERT_NO_FATAL_FAILURE(OffscreenGlTest::Draw());
  }
  // Pixel (x, y) counted from the bottom-left, as the UI's screen space.
  Rgb At(int x, int y) const { return OffscreenGlTest::At(x, frameHeight() - 1 - y); }
  static std::string Str(const Rgb& p) {
    return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b);
  }

  ui::RectTransform* Element(const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size,
                             engine::Transform* parent = nullptr) {
    ui::RectTransform* rt = ui::CreateUiObject(w.engine, name, parent ? parent : &canvas->transform());
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
  }

  // A green lit cube at the origin: a 3D frame under the UI.
  void AddLitCube() {
    auto* cube = w.engine.CreateGameObject("cube");
    auto material =
        std::make_shared<engine::Material>(engine::ShaderDescription("Lit").AddColor("_BaseColor", Color::White()));
    material->SetColor("_BaseColor", {0.2f, 0.8f, 0.4f, 1});
    cube->AddComponent<engine::MeshRenderer>("cube", material);
  }

  ui::Canvas* canvas = nullptr;
};

TEST_F(GlUi, APlateOverTheWholeScreenDimsWhatLiesUnderItAsABlendedOneDoes) {
  // A plate over the whole screen is folded into the shading of what lies
  // under it, and what its hole shows drawn again undimmed; one a pixel
  // short of the edge is blended as any image. Both must give the same
  // picture: the 3D frame (a lit cube and a bright additive beam on the
  // sky) and a plain image and a coverage one (as text is drawn) under the
  // plate dimmed, an image over it and the hole not. The sky and those
  // images are dimmed by their vertices, the rest by their pixels.
  AddLitCube();
  w.engine.Get<engine::RenderSettings>().skybox =
      std::make_shared<engine::Material>(engine::ShaderDescription("Sky").AddColor("_Tint", {0.3f, 0.5f, 0.9f, 1}));
  auto* line = w.engine.CreateGameObject("beam")->AddComponent<engine::LineRenderer>();
  line->SetUseWorldSpace(true);
  line->SetPosition(0, {-3, -1.5f, 0});
  line->SetPosition(1, {3, -1.5f, 0});
  line->SetWidth(0.2f, 0.2f);
  auto beam = std::make_shared<engine::Material>(
      engine::ShaderDescription("Beam").AddColor("_Color", Color::White()).AddColor("_EmissiveColor", Color::White()));
  beam->SetColor("_Color", {1, 0.2f, 0.1f, 1});
  line->SetSharedMaterial(beam);
  ui::RectTransform* under = Element("Under", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 300}, {240, 240});
  under->gameObject()->AddComponent<ui::Image>()->SetColor({1, 0.5f, 0, 1});
  const engine::TextureHandle ink = w.engine.Get<engine::TextureLibrary>().AddPainted(
      "Ink", 8, 8, true, [] { return std::vector<uint8_t>(8 * 8, 255); });
  ui::RectTransform* inked = Element("Inked", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 300}, {240, 240});
  auto* inkedImage = inked->gameObject()->AddComponent<ui::Image>();
  inkedImage->SetSprite(ink);
  inkedImage->SetColor({0.2f, 1, 0.6f, 1});
  ui::RectTransform* plate = Element("Plate", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* plateImage = plate->gameObject()->AddComponent<ui::Image>();
  plateImage->SetColor({0.1f, 0.2f, 0.3f, 0.6f});
  ui::RectTransform* over = Element("Over", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, -300}, {240, 240});
  over->gameObject()->AddComponent<ui::Image>()->SetColor({0.9f, 0.9f, 0.2f, 1});
  ui::RectTransform* window = Element("Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
  auto* hole = window->gameObject()->AddComponent<ui::Hole>();

  for (const bool withHole : {false, true}) {
    SCOPED_TRACE(withHole ? "with a hole" : "without a hole");
    if (withHole) plateImage->AddHole(hole);
    plate->SetSizeDelta({0, 0});
    Draw(720, 1280);
    const auto centre = [](const ui::RectTransform* rt) {
      return std::pair{static_cast<int>(rt->screenRect().center().x), static_cast<int>(rt->screenRect().center().y)};
    };
    // The sky, the cube (in the hole when there is one), the beam's core,
    // the images under the plate, the one over it.
    const engine::Vector4 clip =
        camera->projectionMatrix() * camera->viewMatrix() * engine::Vector4(0.f, -1.5f, 0.f, 1.f);
    const int beamRow = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * 1280.f);
    const std::vector<std::pair<int, int>> points = {{40, 40}, centre(window), {360, beamRow}, centre(under),
                                                     centre(over), centre(inked)};
    // And every pixel of a band across the window's edges, where a
    // folded hole must meet the plate exactly.
    const ui::Rect wr = window->screenRect();
    std::vector<std::pair<int, int>> band;
    for (int x = static_cast<int>(wr.x) - 6; x <= static_cast<int>(wr.x + wr.width) + 6; ++x)
      band.emplace_back(x, static_cast<int>(wr.center().y));
    for (int y = static_cast<int>(wr.y) - 6; y <= static_cast<int>(wr.y + wr.height) + 6; ++y)
      band.emplace_back(static_cast<int>(wr.center().x), y);
    std::vector<Rgb> folded, blended, foldedBand;
    for (const auto& [x, y] : points) folded.push_back(At(x, y));
    for (const auto& [x, y] : band) foldedBand.push_back(At(x, y));
    const int foldedStreams = renderer.streamUploads();
    plate->SetSizeDelta({-2, 0});  // a pixel short at either side
    Draw(720, 1280);
    // The hole draws again from what the frame already sent: sending a
    // buffer again mid-frame makes the driver wait for the drawing so far.
    EXPECT_EQ(foldedStreams, renderer.streamUploads());
    for (const auto& [x, y] : points) blended.push_back(At(x, y));
    for (size_t i = 0; i < band.size(); ++i) {
      const Rgb f = foldedBand[i], b = At(band[i].first, band[i].second);
      EXPECT_TRUE(std::abs(f.r - b.r) <= 3 && std::abs(f.g - b.g) <= 3 && std::abs(f.b - b.b) <= 3)
          << band[i].first << "," << band[i].second << " " << Str(f) << " / " << Str(b);
    }
    for (size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(std::to_string(points[i].first) + "," + std::to_string(points[i].second));
      const int f[] = {folded[i].r, folded[i].g, folded[i].b}, b[] = {blended[i].r, blended[i].g, blended[i].b};
      for (int k = 0; k < 3; ++k) {
        if (i == 2) {
          // Where additive light saturates, a blend clamps the sum once and
          // the fold each layer: the beam's core may show somewhat
          // brighter, never darker, and well below undimmed.
          EXPECT_GE(f[k], b[k] - 3) << Str(folded[i]) << " / " << Str(blended[i]);
          EXPECT_LE(f[k], b[k] + 40) << Str(folded[i]) << " / " << Str(blended[i]);
        } else {
          EXPECT_NEAR(f[k], b[k], 3) << Str(folded[i]) << " / " << Str(blended[i]);
        }
      }
    }
    // And the plate did dim: the cube unless it shows through the hole, the
    // beam and the image under it; the image over it keeps its colour.
    if (withHole) {
      EXPECT_GT(folded[1].g, 0.8f * 255 * 0.6f);
    } else {
      EXPECT_LT(folded[1].g, 0.8f * 255 * 0.6f);
    }
    // A core bright past white shows as white dimmed, no brighter.
    EXPECT_GT(folded[2].r, 90);
    EXPECT_LT(folded[2].r, 140);
    EXPECT_LT(folded[3].r, 160);
    EXPECT_GT(folded[4].r, 225);
    EXPECT_LT(folded[5].g, 160);
  }
}

TEST_F(GlUi, FramesAfterAPlateLookAsBeforeIt) {
  // One set of programs is kept: the veiled one while a plate shows and a
  // while after it (its veil clear), then the plain one built again; where
  // builds are slow, both sets are kept and swapped. Every frame without a
  // plate must look the same throughout, and the plate dim, either way.
  AddLitCube();
  Element("Image", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 300}, {240, 240})
      ->gameObject()
      ->AddComponent<ui::Image>()
      ->SetColor({1, 0.5f, 0, 1});
  ui::RectTransform* plate = Element("Plate", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  plate->gameObject()->AddComponent<ui::Image>()->SetColor({0.1f, 0.2f, 0.3f, 0.6f});
  const std::vector<std::pair<int, int>> points = {{40, 40}, {360, 640}, {160, 940}};
  const auto look = [&] {
    std::vector<Rgb> pixels;
    for (const auto& [x, y] : points) pixels.push_back(At(x, y));
    return pixels;
  };
  plate->gameObject()->SetActive(false);
  Draw(720, 1280);
  const std::vector<Rgb> before = look();
  const auto plateAndAfter = [&] {
    plate->gameObject()->SetActive(true);
    ASSERT_NO_FATAL_FAILURE(Draw(720, 1280));
    EXPECT_LT(At(360, 640).g, before[1].g) << "the plate dims";
    plate->gameObject()->SetActive(false);
    for (int frame = 0; frame < 40; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame) + " after the plate");
      ASSERT_NO_FATAL_FAILURE(Draw(720, 1280));
      const std::vector<Rgb> now = look();
      for (size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(std::abs(now[i].r - before[i].r) <= 1 && std::abs(now[i].g - before[i].g) <= 1 &&
                    std::abs(now[i].b - before[i].b) <= 1)
            << Str(now[i]) << " / " << Str(before[i]);
    }
  };
  struct Case {
    const char* builds;
    double slowMs;
    int setsBuilt;  // over two plates
  };
  // Slow: the veiled set, the plain one (the second slow build: both kept
  // from then on), the veiled one again, then only swaps.
  for (const Case& c : {Case{"fast", 1e9, 4}, Case{"slow", 0, 3}}) {
    SCOPED_TRACE(std::string("builds counted as ") + c.builds);
    renderer.KeepBothSetsAfterBuildsOf(c.slowMs);
    const int built = renderer.programSetBuilds();
    ASSERT_NO_FATAL_FAILURE(plateAndAfter());
    ASSERT_NO_FATAL_FAILURE(plateAndAfter());
    EXPECT_EQ(renderer.programSetBuilds() - built, c.setsBuilt);
  }
  // Kept both, the sets swap from then on without being built again.
  const int built = renderer.programSetBuilds();
  ASSERT_NO_FATAL_FAILURE(plateAndAfter());
  EXPECT_EQ(renderer.programSetBuilds(), built);
}

TEST_F(GlUi, AnImageFillsItsRectangleAtEveryResolution) {
  // 300 x 240 canvas units, its lower-left corner 90 right of and 120
  // above the canvas centre.
  ui::RectTransform* rt = Element("Plate", {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 240}, {300, 240});
  rt->gameObject()->AddComponent<ui::Image>()->SetColor({1, 0.5f, 0, 1});
  for (const auto& [width, height] : {std::pair{90, 160}, {270, 480}}) {
    Draw(width, height);
    const ui::Rect r = rt->screenRect();
    const std::string where = std::to_string(width) + "x" + std::to_string(height);
    // Every pixel whose centre lies inside is the colour; one pixel beyond
    // each edge is the background.
    for (int y = static_cast<int>(std::ceil(r.y)); y + 0.5f < r.y + r.height; ++y)
      for (int x = static_cast<int>(std::ceil(r.x)); x + 0.5f < r.x + r.width; ++x) {
        const Rgb p = At(x, y);
        ASSERT_TRUE(p.r > 250 && std::abs(p.g - 128) <= 2 && p.b < 3) << x << "," << y << " " << Str(p) << where;
      }
    const int left = static_cast<int>(std::floor(r.x)) - 1, right = static_cast<int>(std::ceil(r.x + r.width));
    const int bottom = static_cast<int>(std::floor(r.y)) - 1, top = static_cast<int>(std::ceil(r.y + r.height));
    const int midX = static_cast<int>(r.center().x), midY = static_cast<int>(r.center().y);
    for (const auto& [x, y] : {std::pair{left, midY}, {right, midY}, {midX, bottom}, {midX, top}})
      EXPECT_TRUE(IsBackground(At(x, y))) << x << "," << y << " " << Str(At(x, y)) << " " << where;
  }
}

// A painted sprite's CPU copy goes once the GPU holds it; the sprite still
// draws, and a renderer started anew (a lost context) paints it again for
// its upload without the library keeping the copy.
TEST_F(GlUi, APaintedSpriteDrawsAfterItsCpuCopyIsGoneAndAfterTheRendererStartsAnew) {
  auto& textures = w.engine.Get<engine::TextureLibrary>();
  int painted = 0;
  const engine::TextureHandle sprite = textures.AddPainted("Painted", 8, 8, false, [&painted] {
    ++painted;
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    for (size_t i = 0; i < px.size(); i += 4) px[i + 1] = 128, px[i + 2] = 0;  // orange
    return px;
  });
  auto* image = Element("Sprite", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<ui::Image>();
  image->SetSprite(sprite);
  const auto release = [&] {
    return textures.ReleaseCopies(
        [this](engine::TextureHandle h, uint32_t revision) { return renderer.HoldsTexture(h.id, revision); });
  };
  const auto orange = [](const Rgb& p) { return p.r > 250 && std::abs(p.g - 128) <= 2 && p.b < 3; };

  EXPECT_EQ(release(), 0u) << "not on the GPU yet";
  const uint64_t uploads = renderer.textureUploads();
  Draw(90, 160);
  EXPECT_GT(renderer.textureUploads(), uploads);
  EXPECT_TRUE(orange(At(45, 80))) << Str(At(45, 80));
  EXPECT_EQ(release(), 8u * 8u * 4u);
  EXPECT_TRUE(textures.Get(sprite)->pixels.empty());

  Draw(90, 160);
  EXPECT_TRUE(orange(At(45, 80))) << Str(At(45, 80));
  EXPECT_EQ(painted, 1) << "the GPU's copy is drawn; nothing is painted again";

  renderer.Shutdown();
  ASSERT_TRUE(renderer.Init());
  EXPECT_FALSE(renderer.HoldsTexture(sprite.id, textures.Get(sprite)->revision));
  Draw(90, 160);
  EXPECT_TRUE(orange(At(45, 80))) << Str(At(45, 80));
  EXPECT_EQ(painted, 2) << "painted again for the new GPU copy";
  EXPECT_TRUE(textures.Get(sprite)->released) << "and the library still keeps no copy";
  EXPECT_TRUE(renderer.HoldsTexture(sprite.id, textures.Get(sprite)->revision));
}

TEST_F(GlUi, TranslucentImagesBlendOverTheFrame) {
  auto* image = Element("Veil", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<ui::Image>();
  image->SetColor({1, 1, 1, 0.5f});
  Draw(90, 160);
  const Rgb p = At(45, 80);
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
        if (IsBackground(p)) continue;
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

TEST_F(GlUi, GlyphsBakedAfterTheAtlasCopyIsGoneReachTheGpuCopyAlone) {
  // Once the GPU holds the glyph atlas its CPU copy goes; new glyphs then
  // patch the GPU copy, and the picture is the one a GPU copy made anew
  // from the painter gives.
  if (!ui::Fonts::Available()) GTEST_SKIP() << "no font installed";
  auto& textures = w.engine.Get<engine::TextureLibrary>();
  const auto release = [&] {
    return textures.ReleaseCopies(
        [this](engine::TextureHandle h, uint32_t revision) { return renderer.HoldsTexture(h.id, revision); });
  };
  ui::RectTransform* rt = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 400});
  auto* text = rt->gameObject()->AddComponent<ui::Text>();
  text->SetText("Glint");
  text->SetFontSize(110);
  text->SetColor(Color::White());
  text->SetAlignment(ui::TextAnchor::MiddleCenter);
  Draw(540, 960);
  const engine::TextureHandle atlas = w.engine.Get<ui::GlyphAtlas>().texture();
  EXPECT_GT(release(), 0u);
  ASSERT_TRUE(textures.Get(atlas) && textures.Get(atlas)->released);

  text->SetText("Glint\nmaze 10");
  Draw(540, 960);
  const engine::Texture* t = textures.Get(atlas);
  EXPECT_TRUE(t->released && t->pixels.empty()) << "the new glyphs did not bring the CPU copy back";
  EXPECT_TRUE(renderer.HoldsTexture(atlas.id, t->revision));
  release();
  EXPECT_TRUE(t->patches.empty()) << "patches go once the GPU copy has them";
  const auto frame = [&] {
    std::vector<Rgb> pixels;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) pixels.push_back(At(x, y));
    return pixels;
  };
  const std::vector<Rgb> patched = frame();
  int inkBelow = 0, inkAbove = 0;  // the new line, and the first
  for (size_t i = 0; i < patched.size(); ++i)
    (i < patched.size() / 2 ? inkBelow : inkAbove) += IsBackground(patched[i]) ? 0 : 1;
  EXPECT_GT(inkBelow, 1000);
  EXPECT_GT(inkAbove, 1000);

  renderer.Shutdown();
  ASSERT_TRUE(renderer.Init());
  Draw(540, 960);
  const std::vector<Rgb> painted = frame();
  int differ = 0;
  for (size_t i = 0; i < patched.size(); ++i)
    differ += (patched[i].r != painted[i].r || patched[i].g != painted[i].g || patched[i].b != painted[i].b) ? 1 : 0;
  EXPECT_EQ(differ, 0);
}

TEST_F(GlUi, AHoleInADimmingOverlayShowsTheSceneBehind) {
  auto lit = std::make_shared<engine::Material>(engine::ShaderDescription("Lit").AddColor("_BaseColor", Color::White()));
  lit->SetColor("_BaseColor", {1, 0, 0, 1});
  w.engine.CreateGameObject("Cube")->AddComponent<engine::MeshRenderer>("cube", lit);
  ui::RectTransform* screen = Element("Overlay", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* overlay = screen->gameObject()->AddComponent<ui::Image>();
  overlay->SetColor({0, 0, 0, 1});
  ui::RectTransform* holeRect = Element("Hole", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 240}, &screen->transform());
  overlay->AddHole(holeRect->gameObject()->AddComponent<ui::Hole>());
  Draw(90, 160);
  const Rgb mid = At(45, 80);
  EXPECT_GT(mid.r, 100) << "the red cube through the hole: " << Str(mid);
  EXPECT_LT(mid.g, mid.r / 3);
  for (const auto& [x, y] : {std::pair{2, 2}, {87, 157}, {45, 120}, {20, 80}}) {
    const Rgb p = At(x, y);
    EXPECT_TRUE(p.r < 3 && p.g < 3 && p.b < 3) << x << "," << y << " " << Str(p);
  }
  // Just inside the hole's edges the scene shows, just outside the overlay.
  const ui::Rect h = holeRect->screenRect();
  const auto dark = [](const Rgb& p) { return p.r < 3 && p.g < 3 && p.b < 3; };
  EXPECT_FALSE(dark(At(static_cast<int>(h.x) + 1, static_cast<int>(h.y) + 1)));
  EXPECT_FALSE(dark(At(static_cast<int>(h.x + h.width) - 2, static_cast<int>(h.y + h.height) - 2)));
  EXPECT_TRUE(dark(At(static_cast<int>(h.x) - 2, static_cast<int>(h.y) + 1)));
  // Without the hole the overlay covers the cube too.
  holeRect->gameObject()->SetActive(false);
  Draw(90, 160);
  EXPECT_LT(At(45, 80).r, 3);
}

}  // namespace
