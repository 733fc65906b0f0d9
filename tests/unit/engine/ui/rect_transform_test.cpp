#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/conversions.h"
#include "engine/ui/oriented_placement.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using ui_test::UiWorld;
namespace ui = engine::ui;

void ExpectRect(const ui::Rect& got, const ui::Rect& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

TEST(CanvasScaling, FactorAndSizeFollowTheScreen) {
  struct Case {
    const char* name;
    int width, height;
    ui::Canvas::ScaleMode mode;
    float match;
    ui::Canvas::ScreenMatchMode fit;
    float factor;
    Vector2 size;
  };
  using M = ui::Canvas::ScaleMode;
  constexpr auto kBlend = ui::Canvas::ScreenMatchMode::MatchWidthOrHeight;
  constexpr auto kExpand = ui::Canvas::ScreenMatchMode::Expand;
  const float blend = std::sqrt(1.2f);  // halfway between 1 (width) and 1.2 (height), in logarithms
  const Case cases[] = {
      {"reference shape, smaller", 720, 1280, M::ScaleWithScreenSize, 0.f, kBlend, 2.f / 3.f, {1080, 1920}},
      {"taller, match width", 1080, 2304, M::ScaleWithScreenSize, 0.f, kBlend, 1.f, {1080, 2304}},
      {"taller, match height", 1080, 2304, M::ScaleWithScreenSize, 1.f, kBlend, 1.2f, {900, 1920}},
      {"taller, halfway", 1080, 2304, M::ScaleWithScreenSize, 0.5f, kBlend, blend, {1080 / blend, 2304 / blend}},
      {"wider, match width", 1536, 2048, M::ScaleWithScreenSize, 0.f, kBlend, 1536.f / 1080.f, {1080, 1440}},
      {"constant pixel size", 720, 1280, M::ConstantPixelSize, 0.f, kExpand, 2.f, {360, 640}},
      // Expand: the whole 1080 x 1920 reference fits, the longer side grows.
      {"expand, tall phone", 1080, 2400, M::ScaleWithScreenSize, 1.f, kExpand, 1.f, {1080, 2400}},
      {"expand, landscape", 1920, 1080, M::ScaleWithScreenSize, 0.f, kExpand, 0.5625f, {3413.33f, 1920}},
      {"expand, small landscape", 1280, 720, M::ScaleWithScreenSize, 0.f, kExpand, 0.375f, {3413.33f, 1920}},
      {"expand, wide monitor", 2560, 1080, M::ScaleWithScreenSize, 0.f, kExpand, 0.5625f, {4551.11f, 1920}},
  };
  for (const Case& c : cases) {
    UiWorld u;
    u.Resize(c.width, c.height);
    u.canvas->SetScaleMode(c.mode);
    u.canvas->SetMatchWidthOrHeight(c.match);
    u.canvas->SetScreenMatchMode(c.fit);
    u.canvas->SetConstantScaleFactor(2.f);
    EXPECT_NEAR(u.canvas->scaleFactor(), c.factor, 1e-4f) << c.name;
    EXPECT_NEAR(u.canvas->size().x, c.size.x, 0.05f) << c.name;
    EXPECT_NEAR(u.canvas->size().y, c.size.y, 0.05f) << c.name;
    // The canvas covers the screen exactly.
    ExpectRect(u.canvas->rectTransform()->screenRect(),
               {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}, c.name);
  }
}

// Each element is laid out once, then the screen changes shape: anchored
// positions and sizes stay, the rectangles follow their anchors.
TEST(RectLayout, AnchorsPivotsAndOffsetsAtTwoScreenSizes) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    ui::Rect at1920;  // canvas space on 720 x 1280 (canvas 1080 x 1920)
    ui::Rect at2304;  // canvas space on 1080 x 2304 (canvas 1080 x 2304)
  };
  const Case cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}, {440, 1102, 200, 100}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, {960, 1840, 100, 50}, {960, 2224, 100, 50}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {300, 40}, {10, 20, 300, 40}, {10, 20, 300, 40}},
      {"pivot at its top-left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {540, 860, 100, 100},
       {540, 1052, 100, 100}},
      {"top bar stretched across", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-100, 80}, {50, 1830, 980, 80},
       {50, 2214, 980, 80}},
      {"full stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {-40, -60}, {10, 20, 1040, 1860},
       {10, 20, 1040, 2244}},
  };
  UiWorld u;
  ui::RectTransform* made[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    made[i] = u.Element(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
    ExpectRect(made[i]->canvasRect(), c.at1920, c.name);
    // Canvas units times the factor are pixels.
    const ui::Rect px = made[i]->screenRect();
    ExpectRect(px, {c.at1920.x * 2 / 3, c.at1920.y * 2 / 3, c.at1920.width * 2 / 3, c.at1920.height * 2 / 3}, c.name);
  }
  u.Resize(1080, 2304);
  u.Step();
  for (size_t i = 0; i < std::size(cases); ++i) {
    ExpectRect(made[i]->canvasRect(), cases[i].at2304, cases[i].name);
    ExpectRect(made[i]->screenRect(), cases[i].at2304, cases[i].name);  // one pixel per unit now
    EXPECT_EQ(made[i]->anchoredPosition(), cases[i].anchored) << cases[i].name;
  }
}

TEST(RectLayout, OffsetsAreCornerDistancesFromTheAnchors) {
  UiWorld u;
  ui::RectTransform* panel = u.Element("panel", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  panel->SetOffsetMin({40, 100});
  panel->SetOffsetMax({-60, -200});
  ExpectRect(panel->canvasRect(), {40, 100, 1080 - 100, 1920 - 300}, "inset panel");
  EXPECT_EQ(panel->offsetMin(), Vector2(40, 100));
  EXPECT_EQ(panel->offsetMax(), Vector2(-60, -200));

  // A child pinned to the panel's top-right corner moves with the panel.
  ui::RectTransform* badge = u.Element("badge", &panel->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
  ExpectRect(badge->canvasRect(), {1020 - 50, 1720 - 50, 50, 50}, "badge in the corner");
  panel->SetOffsetMax({-160, -200});
  ExpectRect(badge->canvasRect(), {920 - 50, 1720 - 50, 50, 50}, "badge after the panel shrank");

  // Zero offsets on stretched anchors fill the parent, whatever came before.
  ui::RectTransform* fill = u.Element("fill", &panel->transform(), {0, 0}, {1, 1}, {0, 0}, {33, -7}, {12, 90});
  fill->SetOffsetMin({0, 0});
  fill->SetOffsetMax({0, 0});
  ExpectRect(fill->canvasRect(), panel->canvasRect(), "filled");
}

TEST(RectLayout, LocalPositionWrittenToTheTransformBecomesTheAnchoredPosition) {
  UiWorld u;
  ui::RectTransform* marker = u.Element("marker", nullptr, {1, 0}, {1, 0}, {.5f, .5f}, {-100, 100}, {40, 40});
  // Markers and cut-outs are moved through their Transform, in the parent's
  // space (the canvas centre is the origin here).
  marker->transform().SetLocalPosition({-200, 300, 0});
  EXPECT_EQ(marker->anchoredPosition(), Vector2(-200 - 540, 300 + 960));
  ExpectRect(marker->canvasRect(), {540 - 200 - 20, 960 + 300 - 20, 40, 40}, "moved through its Transform");
  // From then on the anchors hold it again.
  u.Resize(1080, 2304);
  u.Step();
  EXPECT_EQ(marker->anchoredPosition(), Vector2(-740, 1260));
  EXPECT_NEAR(marker->transform().localPosition().x, -200.f, 1e-3f);
  EXPECT_NEAR(marker->transform().localPosition().y, 1260.f - 1152.f, 1e-3f);
}

TEST(RectLayout, ContainsPointLeavesSharedEdgesToOneSide) {
  UiWorld u;
  u.Resize(1080, 1920);  // one pixel per unit
  ui::RectTransform* left = u.Element("left", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50});
  ui::RectTransform* right = u.Element("right", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 50});
  struct Probe {
    Vector2 p;
    bool inLeft, inRight;
  };
  const Probe probes[] = {
      {{100, 100}, true, false},  {{150, 125}, true, false},  {{200, 120}, false, true}, {{299.9f, 149.9f}, false, true},
      {{300, 120}, false, false}, {{150, 150}, false, false}, {{99.9f, 120}, false, false},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(left->ContainsScreenPoint(p.p), p.inLeft) << p.p.x << "," << p.p.y;
    EXPECT_EQ(right->ContainsScreenPoint(p.p), p.inRight) << p.p.x << "," << p.p.y;
  }
}

TEST(Conversions, ScreenCanvasAndLocalRoundTrips) {
  for (const Vector2 screen : {Vector2(720, 1280), Vector2(1080, 2304)}) {
    UiWorld u;
    u.Resize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    u.canvas->SetMatchWidthOrHeight(0.5f);
    // A turned, shrunk element inside an offset parent.
    ui::RectTransform* parent = u.Centred("parent", {400, 400}, {120, -80});
    ui::RectTransform* e = u.Centred("e", {200, 100}, {30, 40}, &parent->transform());
    e->transform().SetLocalEulerAngles({0, 0, 30});
    e->transform().SetLocalScale({0.5f, 0.5f, 1});

    for (const Vector2 px : {Vector2(0, 0), Vector2(123.5f, 987.25f), screen * 0.5f, screen}) {
      const Vector2 c = ui::ScreenToCanvasPoint(*u.canvas, px);
      const Vector2 back = ui::CanvasToScreenPoint(*u.canvas, c);
      EXPECT_NEAR(back.x, px.x, 1e-2f);
      EXPECT_NEAR(back.y, px.y, 1e-2f);

      Vector2 local;
      ASSERT_TRUE(ui::ScreenPointToLocalPointInRectangle(*e, px, local));
      const Vector3 again = e->transform().TransformPoint(Vector3(local, 0));
      EXPECT_NEAR(again.x, px.x, 1e-2f);
      EXPECT_NEAR(again.y, px.y, 1e-2f);
    }
    // Canvas space runs from the lower-left corner in canvas units.
    const Vector2 topRight = ui::ScreenToCanvasPoint(*u.canvas, screen);
    EXPECT_NEAR(topRight.x, u.canvas->size().x, 1e-2f);
    EXPECT_NEAR(topRight.y, u.canvas->size().y, 1e-2f);

    // The element's own centre is its pivot; a point just inside a corner of
    // its bounds but outside the turned rectangle is not in it.
    Vector3 corners[4];
    e->GetWorldCorners(corners);
    const Vector2 centre = Vector2((corners[0] + corners[2]) * 0.5f);
    EXPECT_TRUE(e->ContainsScreenPoint(centre));
    const ui::Rect bounds = e->screenRect();
    EXPECT_FALSE(e->ContainsScreenPoint(bounds.min() + Vector2(1, 1)));
  }
}

}  // namespace

namespace layout_turn {

using engine::ui::OrientedPlacement;
using engine::ui::Placement;

// One element that stands at the bottom in portrait and on the left side in
// landscape, turned back and forth by resizing the screen.
TEST(OrientedPlacementTest, FollowsTheScreenAndLiftsOnlyBottomPlaces) {
  UiWorld u;
  u.canvas->SetScreenMatchMode(ui::Canvas::ScreenMatchMode::Expand);
  engine::GameObject* go = ui::CreateUiObject(u.w.engine, "Controls", u.root())->gameObject();
  auto* rt = go->GetComponent<ui::RectTransform>();
  const Placement portrait = Placement::At(0.5f, 0.f, {0.f, 110.f}, {860.f, 140.f});
  const Placement landscape{{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {60.f, 0.f}, {460.f, 460.f}};
  auto* oriented = go->AddComponent<OrientedPlacement>();
  oriented->Set(portrait, landscape);
  oriented->SetBottomLift(50.f);

  struct Turn {
    int width, height;
    ui::Rect canvasRect;  // canvas units from the canvas's lower-left corner
  };
  const Turn turns[] = {
      {720, 1280, {110, 160, 860, 140}},       // canvas 1080 x 1920; lifted by 50
      {1920, 1080, {60, 730, 460, 460}},       // canvas 3413 x 1920; side places are not lifted
      {1080, 2400, {110, 160, 860, 140}},      // back to portrait
      {2560, 1080, {60, 730, 460, 460}},
  };
  for (const Turn& t : turns) {
    u.Resize(t.width, t.height);
    u.Step();
    ExpectRect(rt->canvasRect(), t.canvasRect, (std::to_string(t.width) + "x" + std::to_string(t.height)).c_str());
    EXPECT_EQ(oriented->IsLandscape(), t.width > t.height);
  }
}

}  // namespace layout_turn
