// The UI draw list, headless: what it emits for images, holes and texts,
// in which order, and where, checked against the same transforms and hit
// tests the pointer goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/render_list.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text.h"
#include "support/alloc_counter.h"
#include "unit/engine/ui/ui_fixture.h"

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::UiDrawList;
using engine::UiVertex;
using engine::Vector2;
using ui_test::UiWorld;

bool Same(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
         std::abs(a.a - b.a) < 1e-5f;
}

// Triangles of the list whose vertices have colour `c`.
template <class F>
void ForTriangles(const UiDrawList& list, const Color& c, F&& f) {
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const UiVertex &a = v[idx[i]], &b = v[idx[i + 1]], &d = v[idx[i + 2]];
    if (Same(a.color, c)) f(a, b, d);
  }
}

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float Area(const UiDrawList& list, const Color& c) {
  float area = 0.f;
  ForTriangles(list, c, [&](const UiVertex& a, const UiVertex& b, const UiVertex& d) {
    area += std::abs(Cross(a.position, b.position, d.position)) * 0.5f;
  });
  return area;
}

bool Covers(const UiDrawList& list, const Color& c, const Vector2& p) {
  bool hit = false;
  ForTriangles(list, c, [&](const UiVertex& a, const UiVertex& b, const UiVertex& d) {
    const float s0 = Cross(a.position, b.position, p), s1 = Cross(b.position, d.position, p),
                s2 = Cross(d.position, a.position, p);
    if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) hit = true;
  });
  return hit;
}

ui::Rect Bounds(const UiDrawList& list, const Color& c) {
  Vector2 lo(1e30f), hi(-1e30f);
  for (const UiVertex& v : list.vertices())
    if (Same(v.color, c)) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
  return ui::Rect::MinMax(lo, hi);
}

void ExpectRectNear(const ui::Rect& a, const ui::Rect& b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.width, b.width, eps) << what;
  EXPECT_NEAR(a.height, b.height, eps) << what;
}

struct DrawWorld : UiWorld {
  UiDrawList list;
  void Collect() { list.Collect(w.engine); }
  ui::Image* Plate(ui::RectTransform* rt, const Color& c) {
    auto* image = Add<ui::Image>(rt);
    image->SetColor(c);
    return image;
  }
};

TEST(UiDrawList, ImagesAreDrawnWhereTheyAreHit) {
  const Color kA{1, 0, 0, 1}, kB{0, 1, 0, 1}, kC{0, 0, 1, 1}, kD{1, 1, 0, 1};
  struct Screen {
    int width, height;
    float match;
  };
  for (const Screen& s : {Screen{720, 1280, 0.f}, Screen{1080, 1920, 0.f}, Screen{1280, 720, 0.5f}}) {
    DrawWorld u;
    u.canvas->SetMatchWidthOrHeight(s.match);
    u.Resize(s.width, s.height);
    // A bottom-left corner plate, a stretched top bar, a centred plate with
    // an off-centre pivot and a child of it anchored to its right edge.
    ui::RectTransform* corner = u.Element("Corner", nullptr, {0, 0}, {0, 0}, {0, 0}, {40, 60}, {200, 120});
    ui::RectTransform* bar = u.Element("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-100, 150});
    ui::RectTransform* mid = u.Element("Mid", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {30, -80}, {300, 200});
    ui::RectTransform* child = u.Element("Child", &mid->transform(), {1, 0}, {1, 1}, {0, 0.5f}, {10, 0}, {80, -40});
    u.Plate(corner, kA);
    u.Plate(bar, kB);
    u.Plate(mid, kC);
    u.Plate(child, kD);
    u.Step();
    u.Collect();
    const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
    for (const auto& [rt, c] : {std::pair{corner, kA}, {bar, kB}, {mid, kC}, {child, kD}}) {
      const ui::Rect drawn = Bounds(u.list, c);
      ExpectRectNear(drawn, rt->screenRect(), 1e-3f, rt->gameObject()->name() + " at " + where);
      // What the pointer hits at the drawn centre is that element (the
      // child lies over its parent, nothing else overlaps).
      ui::Graphic* hit = u.w.engine.Get<ui::EventSystem>().Raycast(drawn.center());
      ASSERT_NE(hit, nullptr) << where;
      EXPECT_EQ(hit->gameObject(), rt->gameObject()) << where;
    }
    EXPECT_EQ(u.list.screenWidth(), s.width);
    // Plain rectangles need no texture: one batch for the whole UI.
    EXPECT_EQ(u.list.batches().size(), 1u);
  }
}

TEST(UiDrawList, DrawOrderIsTheReverseOfHitOrder) {
  DrawWorld u;
  ui::Canvas* top = ui::CreateCanvas(u.w.engine, "Top");
  top->SetSortOrder(5);
  ui::Canvas* under = ui::CreateCanvas(u.w.engine, "Under");
  under->SetSortOrder(-1);
  ui::RectTransform* a = u.Centred("A", {100, 100});
  ui::RectTransform* a1 = u.Centred("A1", {50, 50}, {0, 0}, &a->transform());
  ui::RectTransform* a2 = u.Centred("A2", {50, 50}, {10, 0}, &a->transform());
  ui::RectTransform* b = u.Centred("B", {100, 100}, {20, 0});
  ui::RectTransform* hidden = u.Centred("Hidden", {100, 100});
  u.Centred("HiddenChild", {10, 10}, {0, 0}, &hidden->transform());
  ui::RectTransform* t = ui::CreateUiObject(u.w.engine, "T", &top->transform());
  ui::RectTransform* d = ui::CreateUiObject(u.w.engine, "D", &under->transform());
  for (ui::RectTransform* rt : {a, a1, a2, b, hidden, t, d}) u.Plate(rt, {0.5f, 0.5f, 0.5f, 1});
  u.Plate(hidden->transform().GetChild(0)->gameObject()->GetComponent<ui::RectTransform>(), {1, 1, 1, 1});
  // A label on the same object as an image draws after it.
  auto* label = u.Add<ui::Text>(a1);
  label->SetText("x");
  u.Plate(b, {1, 1, 1, 1})->SetEnabled(false);
  hidden->gameObject()->SetActive(false);
  a2->transform().SetSiblingIndex(0);  // now before A1
  u.Step();
  u.Collect();

  std::vector<ui::Graphic*> expected;
  u.w.engine.Get<ui::EventSystem>().GetGraphicsInDrawOrder(expected);
  ASSERT_EQ(u.list.graphics().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(u.list.graphics()[i], expected[i]) << i << ": " << u.list.graphics()[i]->gameObject()->name()
                                                  << " where " << expected[i]->gameObject()->name() << " belongs";
  EXPECT_EQ(u.list.graphics().front()->gameObject()->name(), "D");
  EXPECT_EQ(u.list.graphics().back()->gameObject()->name(), "T");
}

TEST(UiDrawList, HolesLeaveTheirRectanglesUndrawn) {
  DrawWorld u;
  const Color kDim{0, 0, 0, 0.6f};
  ui::RectTransform* screen = u.Element("Screen", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  ui::Image* overlay = u.Plate(screen, kDim);
  ui::RectTransform* holeRect = u.Centred("Hole", {150, 150}, {0, 0}, &screen->transform());
  overlay->AddHole(u.Add<ui::Hole>(holeRect));
  u.Step();
  u.Collect();
  const float s = u.canvas->scaleFactor();
  const float full = 720.f * 1280.f;
  EXPECT_NEAR(Area(u.list, kDim), full - 150 * s * 150 * s, 1.f);
  EXPECT_FALSE(Covers(u.list, kDim, u.Pixel({0, 0})));
  EXPECT_FALSE(Covers(u.list, kDim, u.Pixel({74, -74})));
  EXPECT_TRUE(Covers(u.list, kDim, u.Pixel({76, 0})));
  EXPECT_TRUE(Covers(u.list, kDim, u.Pixel({0, -76})));
  // The plate is marked for folding, with its hole in screen pixels, which
  // a renderer draws again undimmed.
  const auto plateHoles = [&u] {
    std::vector<ui::Rect> out;
    for (const engine::UiBatch& b : u.list.batches())
      if (b.plate)
        out.insert(out.end(), u.list.plateHoles().begin() + b.firstHole,
                   u.list.plateHoles().begin() + b.firstHole + b.holeCount);
    return out;
  };
  const auto same = [](const ui::Rect& a, const ui::Rect& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.width - b.width) < 1e-3f &&
           std::abs(a.height - b.height) < 1e-3f;
  };
  ASSERT_EQ(plateHoles().size(), 1u);
  EXPECT_TRUE(same(plateHoles()[0], holeRect->screenRect()));

  // A second hole overlapping the first, one hanging off the screen's edge,
  // and a disabled one that cuts nothing.
  ui::RectTransform* second = u.Centred("Second", {150, 150}, {100, 100}, &screen->transform());
  overlay->AddHole(u.Add<ui::Hole>(second));
  ui::RectTransform* edge = u.Element("Edge", &screen->transform(), {1, 0.5f}, {1, 0.5f}, {.5f, .5f}, {0, 0}, {200, 200});
  overlay->AddHole(u.Add<ui::Hole>(edge));
  ui::RectTransform* off = u.Centred("Off", {150, 150}, {0, 500}, &screen->transform());
  ui::Hole* offHole = u.Add<ui::Hole>(off);
  offHole->SetEnabled(false);
  overlay->AddHole(offHole);
  u.Collect();
  const float union2 = 2 * 150 * 150 - 50 * 50;  // the two centre holes overlap by 50 x 50
  const float edgeArea = 100 * 200;              // half of it lies on screen
  EXPECT_NEAR(Area(u.list, kDim), full - (union2 + edgeArea) * s * s, 2.f);
  EXPECT_TRUE(Covers(u.list, kDim, u.Pixel({0, 500})));
  const std::vector<ui::Rect> listed = plateHoles();
  ASSERT_EQ(listed.size(), 3u) << "the disabled hole is not listed";
  for (const ui::RectTransform* h : {holeRect, second, edge})
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const ui::Rect& r) { return same(r, h->screenRect()); }))
        << h->gameObject()->name();
  // What the hole shows through is what a press goes through to.
  EXPECT_EQ(u.w.engine.Get<ui::EventSystem>().Raycast(u.Pixel({0, 0})), nullptr);
}

TEST(UiDrawList, TexturedHolePiecesKeepTheirTextureMapping) {
  DrawWorld u;
  auto& lib = u.w.engine.Get<engine::TextureLibrary>();
  const engine::TextureHandle tex = lib.Add("Checker", 4, 4, std::vector<uint8_t>(64, 255));
  const Color kTint{1, 1, 1, 0.9f};
  ui::RectTransform* screen = u.Centred("Overlay", {600, 400});
  ui::Image* overlay = u.Plate(screen, kTint);
  overlay->SetSprite(tex);
  overlay->AddHole(u.Add<ui::Hole>(u.Centred("Hole", {100, 100}, {50, 0}, &screen->transform())));
  u.Step();
  u.Collect();
  const ui::Rect r = screen->screenRect();
  int checked = 0;
  for (const UiVertex& v : u.list.vertices()) {
    if (!Same(v.color, kTint)) continue;
    // u runs left to right, v from the top down.
    EXPECT_NEAR(v.uv.x, (v.position.x - r.x) / r.width, 1e-4f);
    EXPECT_NEAR(v.uv.y, 1.f - (v.position.y - r.y) / r.height, 1e-4f);
    ++checked;
  }
  EXPECT_EQ(checked, 16) << "four pieces around the hole";
  ASSERT_EQ(u.list.batches().size(), 1u);
  EXPECT_EQ(u.list.batches()[0].texture, tex);
}

TEST(UiDrawList, SlicedImagesKeepTheirRims) {
  DrawWorld u;
  auto& lib = u.w.engine.Get<engine::TextureLibrary>();
  // A middle of more than one colour keeps all nine pieces textured.
  std::vector<uint8_t> pixels(64 * 64 * 4, 255);
  pixels[(32 * 64 + 32) * 4] = 0;
  const engine::TextureHandle tex = lib.Add("Rounded", 64, 64, std::move(pixels));
  lib.SetBorder(tex, {16, 16, 16, 16});
  const Color kPlate{0.2f, 0.4f, 0.6f, 1};
  ui::Image* image = u.Plate(u.Centred("Button", {300, 120}), kPlate);
  image->SetSprite(tex);
  image->SetType(ui::Image::Type::Sliced);
  image->SetBorder({30, 30, 30, 30});
  u.Step();
  u.Collect();
  const float s = u.canvas->scaleFactor();
  EXPECT_EQ(u.list.vertices().size(), 36u) << "nine pieces";
  EXPECT_NEAR(Area(u.list, kPlate), 300 * s * 120 * s, 0.5f);
  const ui::Rect r = image->rectTransform()->screenRect();
  // The lower-left piece is 30 x 30 canvas units and maps the texture's
  // 16-pixel corner.
  bool found = false;
  for (const UiVertex& v : u.list.vertices()) {
    if (std::abs(v.position.x - (r.x + 30 * s)) < 1e-3f && std::abs(v.position.y - (r.y + 30 * s)) < 1e-3f) {
      EXPECT_NEAR(v.uv.x, 16.f / 64.f, 1e-5f);
      EXPECT_NEAR(v.uv.y, 1.f - 16.f / 64.f, 1e-5f);
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // Without its middle: the eight rims alone.
  image->SetFillCenter(false);
  u.Collect();
  EXPECT_EQ(u.list.vertices().size(), 32u);
  EXPECT_NEAR(Area(u.list, kPlate), (300 * 120 - 240 * 60) * s * s, 0.5f);
  image->SetFillCenter(true);
  // Narrower than its rims: they shrink to share the width.
  image->rectTransform()->SetSizeDelta({40, 120});
  u.Collect();
  EXPECT_NEAR(Bounds(u.list, kPlate).width, 40 * s, 1e-3f);
  EXPECT_NEAR(Area(u.list, kPlate), 40 * s * 120 * s, 0.5f);
}

// An outline: ink in the outer texels of every rim, clear inside. The
// straight part of each rim is drawn only as far in as its ink (and the
// texel filtering reaches), with the texture mapped as before; corners stay
// whole, and a rim with no ink at all is left out.
TEST(UiDrawList, ARimIsDrawnOnlyAsFarInAsItsInk) {
  DrawWorld u;
  auto& lib = u.w.engine.Get<engine::TextureLibrary>();
  std::vector<uint8_t> pixels(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Ink 3 texels deep on the left, bottom and right; none on top.
      const bool ink = x < 3 || x >= 61 || y >= 61;
      if (ink) std::fill_n(&pixels[static_cast<size_t>(y * 64 + x) * 4], 4, uint8_t{255});
    }
  const engine::TextureHandle tex = lib.Add("Outline", 64, 64, std::move(pixels));
  const Color kFrame{0.9f, 0.8f, 0.2f, 1};
  ui::Image* image = u.Plate(u.Centred("Frame", {300, 120}), kFrame);
  image->SetSprite(tex);
  image->SetType(ui::Image::Type::Sliced);
  image->SetBorder({32, 32, 32, 32});  // canvas units for the 16-texel rims
  lib.SetBorder(tex, {16, 16, 16, 16});
  u.Step();
  u.Collect();
  const float s = u.canvas->scaleFactor();
  // Kept of each 16-texel rim: 3 of ink and 1 of filtering, so a quarter of
  // its 32 units; the top rim's straight part goes.
  const float corners = 4 * 32 * 32, sides = 2 * (120 - 64) * 8, bottom = (300 - 64) * 8;
  EXPECT_NEAR(Area(u.list, kFrame), (corners + sides + bottom) * s * s, 1.f);
  const ui::Rect r = image->rectTransform()->screenRect();
  EXPECT_TRUE(Covers(u.list, kFrame, {r.x + 4 * s, r.center().y}));
  EXPECT_FALSE(Covers(u.list, kFrame, {r.x + 12 * s, r.center().y}));
  EXPECT_FALSE(Covers(u.list, kFrame, {r.center().x, r.y + r.height - 4 * s}));
  EXPECT_TRUE(Covers(u.list, kFrame, {r.x + 30 * s, r.y + r.height - 30 * s})) << "a corner stays whole";
  // Every vertex keeps the mapping of the untrimmed slices: u runs 0 to
  // 0.25 over the left rim.
  for (const UiVertex& v : u.list.vertices()) {
    if (!Same(v.color, kFrame) || v.position.x > r.x + 32 * s + 1e-3f) continue;
    EXPECT_NEAR(v.uv.x, (v.position.x - r.x) / (32 * s) * 0.25f, 1e-4f);
  }
}

// A panel: its middle colour everywhere but the outer 2 texels of each rim
// (its rounded edge). The straight part of each rim is the middle colour
// but for those, less the texel filtering blends in: that part is drawn
// plain with the middle, the rest textured, and together they still cover
// the image once.
TEST(UiDrawList, APanelsRimsJoinItsPlainMiddleAsFarAsTheyAreItsColour) {
  DrawWorld u;
  auto& lib = u.w.engine.Get<engine::TextureLibrary>();
  std::vector<uint8_t> pixels(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (x < 2 || x >= 62 || y < 2 || y >= 62) pixels[static_cast<size_t>(y * 64 + x) * 4 + 3] = 128;
  const engine::TextureHandle tex = lib.Add("Panel", 64, 64, std::move(pixels));
  lib.SetBorder(tex, {16, 16, 16, 16});
  const Color kPanel{0.2f, 0.4f, 0.6f, 1};
  ui::Image* image = u.Plate(u.Centred("Panel", {300, 120}), kPanel);
  image->SetSprite(tex);
  image->SetType(ui::Image::Type::Sliced);
  image->SetBorder({32, 32, 32, 32});
  u.Step();
  u.Collect();
  const float s = u.canvas->scaleFactor();
  float plain = 0.f, textured = 0.f;
  for (const engine::UiBatch& b : u.list.batches())
    for (uint32_t k = b.firstIndex; k + 2 < b.firstIndex + b.indexCount; k += 3) {
      const auto& v = u.list.vertices();
      const auto& ix = u.list.indices();
      const float a =
          std::abs(Cross(v[ix[k]].position, v[ix[k + 1]].position, v[ix[k + 2]].position)) * 0.5f;
      (b.texture ? textured : plain) += a;
    }
  // Of each 16-texel rim, 13 join the middle (16 less the 2 edge texels and
  // the one filtering reaches): 26 of its 32 units.
  const float middle = (300 - 64) * (120 - 64);
  const float joined = 2 * (300 - 64) * 26 + 2 * (120 - 64) * 26;
  EXPECT_NEAR(plain, (middle + joined) * s * s, 1.f);
  EXPECT_NEAR(plain + textured, 300 * 120 * s * s, 1.f);
  // The textured pieces keep the slices' mapping (u runs 0 to 0.25 over
  // the left rim), and the left strip stops 3 texels in.
  const ui::Rect r = image->rectTransform()->screenRect();
  bool stripEnd = false;
  for (const engine::UiBatch& b : u.list.batches()) {
    if (!b.texture) continue;
    for (uint32_t i = b.firstVertex; i < b.firstVertex + b.vertexCount; ++i) {
      const UiVertex& v = u.list.vertices()[i];
      if (v.position.x > r.center().x) continue;
      EXPECT_NEAR(v.uv.x, (v.position.x - r.x) / (32 * s) * 0.25f, 1e-4f);
      stripEnd = stripEnd || std::abs(v.position.x - (r.x + 6 * s)) < 1e-3f;
    }
  }
  EXPECT_TRUE(stripEnd);
}

// A sliced sprite whose middle is one colour draws that middle as a plain
// quad of the image's colour times the texel's, or leaves it out when it is
// clear; the rims stay textured. A texel of another colour next to the
// middle, which bilinear filtering would blend in, keeps it textured.
TEST(UiDrawList, AOneColourMiddleOfASlicedSpriteIsDrawnPlain) {
  struct Case {
    const char* name;
    uint8_t middle[4];
    bool strayTexelAtTheEdge;
    bool plain;
  };
  const Case cases[] = {
      {"grey", {128, 128, 128, 255}, false, true},
      {"clear", {255, 255, 255, 0}, false, true},
      {"stray texel", {128, 128, 128, 255}, true, false},
  };
  for (const Case& c : cases) {
    DrawWorld u;
    auto& lib = u.w.engine.Get<engine::TextureLibrary>();
    std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    // The middle (texels 16 to 47) and the texel around it that filtering
    // reaches.
    for (int y = 15; y < 49; ++y)
      for (int x = 15; x < 49; ++x) std::copy(c.middle, c.middle + 4, &pixels[static_cast<size_t>(y * 64 + x) * 4]);
    // Just outside the middle, in the left rim.
    if (c.strayTexelAtTheEdge) pixels[(30 * 64 + 15) * 4 + 1] = 0;
    const engine::TextureHandle tex = lib.Add("Panel", 64, 64, std::move(pixels));
    const Color kPlate{0.2f, 0.4f, 0.6f, 1};
    ui::Image* image = u.Plate(u.Centred("Panel", {300, 120}), kPlate);
    image->SetSprite(tex);
    image->SetType(ui::Image::Type::Sliced);
    image->SetBorder({16, 16, 16, 16});
    u.Step();
    u.Collect();
    const float s = u.canvas->scaleFactor();
    const float middleArea = (300 - 32) * s * (120 - 32) * s;
    const Color k(c.middle[0] / 255.f, c.middle[1] / 255.f, c.middle[2] / 255.f, c.middle[3] / 255.f);
    const Color middle(kPlate.r * k.r, kPlate.g * k.g, kPlate.b * k.b, kPlate.a * k.a);
    size_t plainBatches = 0;
    for (const engine::UiBatch& b : u.list.batches()) plainBatches += b.texture ? 0 : 1;
    if (!c.plain) {
      EXPECT_EQ(plainBatches, 0u) << c.name;
      EXPECT_NEAR(Area(u.list, kPlate), 300 * s * 120 * s, 0.5f) << c.name;
      continue;
    }
    EXPECT_NEAR(Area(u.list, kPlate), 300 * s * 120 * s - middleArea, 0.5f) << c.name << ": the rims";
    if (k.a > 0.f) {
      ASSERT_EQ(plainBatches, 1u) << c.name;
      EXPECT_NEAR(Area(u.list, middle), middleArea, 0.5f) << c.name;
      // A frame without its middle draws no plain batch at all.
      image->SetFillCenter(false);
      u.Collect();
      for (const engine::UiBatch& b : u.list.batches()) EXPECT_TRUE(b.texture) << c.name;
      EXPECT_NEAR(Area(u.list, kPlate), 300 * s * 120 * s - middleArea, 0.5f) << c.name;
    } else {
      EXPECT_EQ(plainBatches, 0u) << c.name << ": nothing to draw";
      EXPECT_EQ(u.list.vertices().size(), 32u) << c.name << ": eight rim pieces";
    }
  }
}

TEST(UiDrawList, FilledImagesShowTheirShare) {
  DrawWorld u;
  const Color kFill{0.9f, 0.1f, 0.1f, 1};
  ui::Image* image = u.Plate(u.Centred("Gauge", {400, 200}), kFill);
  image->SetType(ui::Image::Type::Filled);
  const float s = u.canvas->scaleFactor();
  const float whole = 400 * s * 200 * s;
  u.Step();
  const ui::Rect r = image->rectTransform()->screenRect();

  struct Case {
    ui::Image::FillMethod method;
    int origin;
    float amount;
    Vector2 inside, outside;  // fractions of the rectangle
  };
  const Case cases[] = {
      {ui::Image::FillMethod::Horizontal, 0, 0.25f, {0.1f, 0.5f}, {0.4f, 0.5f}},
      {ui::Image::FillMethod::Horizontal, 1, 0.25f, {0.9f, 0.5f}, {0.6f, 0.5f}},
      {ui::Image::FillMethod::Vertical, 0, 0.5f, {0.5f, 0.3f}, {0.5f, 0.7f}},
      {ui::Image::FillMethod::Vertical, 1, 0.5f, {0.5f, 0.7f}, {0.5f, 0.3f}},
      // From the bottom, clockwise: through the lower-left quarter first.
      {ui::Image::FillMethod::Radial360, 0, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},
      {ui::Image::FillMethod::Radial360, 0, 0.75f, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {ui::Image::FillMethod::Radial360, 2, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},  // from the top: the right half
  };
  for (const Case& c : cases) {
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    u.Collect();
    const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin);
    EXPECT_NEAR(Area(u.list, kFill), whole * c.amount, whole * 1e-3f) << what;
    EXPECT_TRUE(Covers(u.list, kFill, {r.x + r.width * c.inside.x, r.y + r.height * c.inside.y})) << what;
    EXPECT_FALSE(Covers(u.list, kFill, {r.x + r.width * c.outside.x, r.y + r.height * c.outside.y})) << what;
  }
  image->SetFillAmount(0.f);
  u.Collect();
  EXPECT_TRUE(u.list.empty());
}

TEST(UiDrawList, ColourAndTextureComeFromImageAndMaterial) {
  DrawWorld u;
  auto& lib = u.w.engine.Get<engine::TextureLibrary>();
  const engine::TextureHandle named = lib.Add("Named", 2, 2, std::vector<uint8_t>(16, 255));
  const engine::TextureHandle own = lib.Add("Own", 2, 2, std::vector<uint8_t>(16, 255));
  auto material = std::make_shared<engine::Material>(
      engine::ShaderDescription("UI").AddColor("_MainColor", Color::White()).AddTexture("_MainTexture"));
  material->SetColor("_MainColor", {0.5f, 1, 1, 0.5f});
  material->SetTexture("_MainTexture", own);

  ui::Image* tinted = u.Plate(u.Centred("Tinted", {100, 100}, {-200, 0}), {1, 0.5f, 1, 1});
  tinted->SetMaterial(material);
  ui::Image* sprite = u.Plate(u.Centred("Sprite", {100, 100}, {0, 0}), {1, 1, 1, 1});
  sprite->SetSprite("Named");
  ui::Image* clear = u.Plate(u.Centred("Clear", {100, 100}, {200, 0}), {1, 1, 1, 0});
  ui::Image* missing = u.Plate(u.Centred("Missing", {100, 100}, {0, 300}), {0.3f, 0.3f, 0.3f, 1});
  missing->SetSprite("NoSuchSprite");
  u.Step();
  u.Collect();

  EXPECT_GT(Area(u.list, {0.5f, 0.5f, 1, 0.5f}), 0.f) << "image colour times _MainColor";
  ASSERT_EQ(u.list.graphics().size(), 3u) << "a fully transparent image draws nothing";
  EXPECT_EQ(u.list.graphics()[0], tinted);
  EXPECT_EQ(u.list.graphics()[1], sprite);
  EXPECT_EQ(u.list.graphics()[2], missing);
  ASSERT_EQ(u.list.batches().size(), 3u);
  EXPECT_EQ(u.list.batches()[0].texture, own) << "the material's _MainTexture";
  EXPECT_EQ(u.list.batches()[1].texture, named) << "the sprite found by name";
  EXPECT_EQ(sprite->sprite(), named) << "and the look-up kept";
  EXPECT_FALSE(u.list.batches()[2].texture) << "unknown name: plain, drawn without a texture";
  EXPECT_FALSE(u.list.batches()[0].opaque) << "half the material's alpha";
  EXPECT_TRUE(u.list.batches()[2].opaque);
  (void)clear;
}

TEST(UiDrawList, TextGlyphsSitOnWholePixelsInsideTheirRectangle) {
  if (!ui::Fonts::Available()) GTEST_SKIP() << "no font installed";
  DrawWorld u;
  const Color kInk{0.1f, 0.9f, 0.3f, 1};
  ui::RectTransform* rt = u.Centred("Label", {600, 200}, {13, 7});
  auto* text = u.Add<ui::Text>(rt);
  text->SetText("Stage 1 - 10 \xE3\x81\x82");  // with a kana when a Japanese face is there
  text->SetFontSize(60);  // 40 pixels at 720 wide
  text->SetColor(kInk);
  text->SetAlignment(ui::TextAnchor::MiddleCenter);
  u.Step();
  u.Collect();
  const ui::Rect r = rt->screenRect();
  const ui::Rect ink = Bounds(u.list, kInk);
  EXPECT_GT(ink.width, 200.f);
  EXPECT_GE(ink.x, r.x);
  EXPECT_LE(ink.x + ink.width, r.x + r.width);
  EXPECT_GE(ink.y, r.y);
  EXPECT_LE(ink.y + ink.height, r.y + r.height);
  // Centred: the ink's middle is near the rectangle's.
  EXPECT_NEAR(ink.center().x, r.center().x, 12.f);
  EXPECT_NEAR(ink.center().y, r.center().y, 12.f);
  for (const UiVertex& v : u.list.vertices()) {
    EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
    EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
  }
  const int quads = static_cast<int>(u.list.vertices().size() / 4);
  EXPECT_GE(quads, 9) << "one quad per visible glyph";
}

// Sampling without filtering gives the same pixels only where the glyphs'
// texels meet the screen's one to one.
TEST(UiDrawList, OnlyUprightTextAtItsBakedSizeIsTexelExact) {
  if (!ui::Fonts::Available()) GTEST_SKIP() << "no font installed";
  struct Case {
    const char* what;
    int fontSize;
    float turn;  // degrees
    bool exact;
  };
  const Case cases[] = {
      {"40 pixels, baked at 40", 60, 0.f, true},
      {"33 pixels, baked at 34", 50, 0.f, false},
      {"turned", 60, 30.f, false},
  };
  for (const Case& c : cases) {
    DrawWorld u;
    ui::RectTransform* rt = u.Centred("Label", {600, 200}, {0, 0});
    auto* text = u.Add<ui::Text>(rt);
    text->SetText("Stage 1 - 10");
    text->SetFontSize(c.fontSize);
    rt->transform().SetLocalEulerAngles({0, 0, c.turn});
    u.Step();
    u.Collect();
    ASSERT_EQ(u.list.batches().size(), 1u) << c.what;
    EXPECT_EQ(u.list.batches()[0].texelExact, c.exact) << c.what;
  }
  // An image's pieces are stretched to its rectangle.
  DrawWorld u;
  u.w.engine.Get<engine::TextureLibrary>().Add("Mark", 2, 2, std::vector<uint8_t>(16, 255));
  u.Plate(u.Centred("Mark", {2, 2}), Color::White())->SetSprite("Mark");
  u.Step();
  u.Collect();
  ASSERT_EQ(u.list.batches().size(), 1u);
  EXPECT_FALSE(u.list.batches()[0].texelExact);
}

TEST(UiDrawList, CollectingAWarmUiAllocatesNothing) {
  DrawWorld u;
  ui::RectTransform* screen = u.Element("Screen", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  ui::Image* overlay = u.Plate(screen, {0, 0, 0, 0.5f});
  overlay->AddHole(u.Add<ui::Hole>(u.Centred("Hole", {100, 100}, {0, 0}, &screen->transform())));
  ui::Image* gauge = u.Plate(u.Centred("Gauge", {300, 300}, {0, 400}), {1, 1, 1, 1});
  gauge->SetType(ui::Image::Type::Filled);
  gauge->SetFillMethod(ui::Image::FillMethod::Radial360);
  auto* fps = u.Add<ui::Text>(u.Centred("Fps", {400, 80}, {0, -400}));
  fps->SetFontSize(40);
  fps->SetText("FPS : 60.00");
  engine::RenderList list;
  const char* texts[] = {"FPS : 59.98", "FPS : 60.02", "FPS : 61.00", "FPS : 58.00"};
  const auto frames = [&] {
    for (int i = 0; i < 12; ++i) {
      fps->SetText(texts[i % 4]);
      gauge->SetFillAmount(0.1f + 0.07f * static_cast<float>(i));
      u.Step();
      list.Collect(u.w.engine);
    }
  };
  frames();  // every glyph baked, every buffer at its largest
  testing_support::AllocationCount count;
  frames();
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_FALSE(list.ui().empty());
}

TEST(GlyphAtlas, BakeSizesFollowAFewSteps) {
  struct Case {
    float pixels;
    int bake;
  };
  const Case cases[] = {{0.f, 0},     {0.4f, 1},    {13.4f, 13},  {31.6f, 32},  {33.f, 34},
                        {63.f, 64},   {66.f, 68},   {130.f, 128}, {133.f, 136}, {900.f, 256}};
  for (const Case& c : cases) EXPECT_EQ(ui::GlyphAtlas::BakeSize(c.pixels), c.bake) << c.pixels;
}

TEST(GlyphAtlas, GrowsKeepingItsGlyphsThenStartsOverWhenFull) {
  const ui::FontFace* face = ui::Fonts::Primary(ui::FontStyle::Normal);
  if (!face) GTEST_SKIP() << "no font installed";
  engine::TextureLibrary textures;
  ui::GlyphAtlas atlas;
  atlas.Begin(textures);
  const int glyph = face->GlyphIndex('W');
  const ui::GlyphAtlas::Entry first = *atlas.Get(*face, glyph, 200);
  const auto alphaAt = [&](int x, int y) {
    const engine::Texture* t = textures.Get(atlas.texture());
    EXPECT_TRUE(t->coverage);
    return t->pixels[static_cast<size_t>(y) * static_cast<size_t>(t->width) + static_cast<size_t>(x)];
  };
  // Some texel of the glyph that has ink in it.
  int inkX = -1, inkY = -1;
  for (int y = first.y; y < first.y + first.height && inkX < 0; ++y)
    for (int x = first.x; x < first.x + first.width; ++x)
      if (alphaAt(x, y) > 200) {
        inkX = x;
        inkY = y;
        break;
      }
  ASSERT_GE(inkX, 0);

  int size = 200;
  while (atlas.width() == ui::GlyphAtlas::kInitialSize && size < 256) ASSERT_NE(atlas.Get(*face, glyph, ++size), nullptr);
  for (char c = 'A'; atlas.width() == ui::GlyphAtlas::kInitialSize && c <= 'Z'; ++c)
    for (int s = 200; s <= 256 && atlas.width() == ui::GlyphAtlas::kInitialSize; s += 8)
      ASSERT_NE(atlas.Get(*face, face->GlyphIndex(static_cast<uint32_t>(c)), s), nullptr);
  ASSERT_EQ(atlas.width(), 2 * ui::GlyphAtlas::kInitialSize);
  EXPECT_GT(alphaAt(inkX, inkY), 200) << "kept where it was";
  EXPECT_EQ(atlas.Get(*face, glyph, 200)->x, first.x);

  // Fill it up: what does not fit is left out until the next frame starts over.
  bool refused = false;
  for (uint32_t c = 'A'; c <= 'z' && !refused; ++c)
    for (int s = 130; s <= 256 && !refused; s += 2) refused = atlas.Get(*face, face->GlyphIndex(c), s) == nullptr;
  ASSERT_TRUE(refused);
  EXPECT_EQ(atlas.resets(), 0);
  atlas.End();
  atlas.Begin(textures);
  EXPECT_EQ(atlas.resets(), 1);
  EXPECT_EQ(atlas.glyphCount(), 0u);
  EXPECT_EQ(alphaAt(inkX, inkY), 0) << "emptied";
  const ui::GlyphAtlas::Entry* again = atlas.Get(*face, glyph, 200);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->x, first.x) << "the first glyph of an empty atlas goes where it went before";
  EXPECT_GT(alphaAt(inkX, inkY), 200);
}

}  // namespace
