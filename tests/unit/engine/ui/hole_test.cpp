#include <gtest/gtest.h>

#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/conversions.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using ui_test::UiWorld;
namespace ui = engine::ui;

// A button at the centre under a full-screen dimming overlay with a
// 100 x 100 hole over the button's middle.
struct OverlayWorld : UiWorld {
  ui::Image* overlay = nullptr;
  ui::RectTransform* holeRect = nullptr;
  ui::Hole* hole = nullptr;
  int clicks = 0;

  OverlayWorld() {
    ui::RectTransform* button = Centred("Button", {300, 150});
    Add<ui::Image>(button);
    Add<ui::Button>(button)->onClick().AddListener([this] { ++clicks; });
    ui::RectTransform* screen = Element("Screen", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    overlay = Add<ui::Image>(screen);
    overlay->SetColor({0, 0, 0, 0.6f});
    holeRect = Centred("Hole", {100, 100}, {0, 0}, &screen->transform());
    hole = Add<ui::Hole>(holeRect);
    overlay->AddHole(hole);
  }
  std::vector<ui::Rect> Holes() const {
    std::vector<ui::Rect> out;
    overlay->GetHoleRects(out);
    return out;
  }
  void TapAt(Vector2 fromCentre) {
    const Vector2 px = Pixel(fromCentre);
    w.backend.Tap(px.x, px.y);
  }
};

TEST(Hole, PressesGoThroughTheHoleOnlyToWhatLiesBelow) {
  OverlayWorld u;
  u.TapAt({0, 0});
  EXPECT_EQ(u.clicks, 1) << "through the hole onto the button";
  u.TapAt({120, 0});
  EXPECT_EQ(u.clicks, 1) << "the button's edge lies under the overlay";
  u.TapAt({0, 500});
  EXPECT_EQ(u.stage->total(), 0) << "the overlay swallows presses outside the hole";

  // Through a hole over nothing of the UI, the press is the stage's.
  u.holeRect->SetAnchoredPosition({0, 500});
  u.TapAt({0, 500});
  EXPECT_EQ(u.stage->downs, 1);

  // A hole that only shows, and a hole switched off, let nothing through.
  u.hole->SetPassesPointer(false);
  u.TapAt({0, 500});
  u.hole->SetPassesPointer(true);
  u.holeRect->gameObject()->SetActive(false);
  u.TapAt({0, 500});
  EXPECT_EQ(u.stage->downs, 1);
}

TEST(Hole, RectsFollowTheirRectTransforms) {
  OverlayWorld u;
  auto expectHole = [&](ui::Rect want, const char* what) {
    const std::vector<ui::Rect> holes = u.Holes();
    ASSERT_EQ(holes.size(), 1u) << what;
    EXPECT_NEAR(holes[0].x, want.x, 1e-2f) << what;
    EXPECT_NEAR(holes[0].y, want.y, 1e-2f) << what;
    EXPECT_NEAR(holes[0].width, want.width, 1e-2f) << what;
    EXPECT_NEAR(holes[0].height, want.height, 1e-2f) << what;
  };
  expectHole({490, 910, 100, 100}, "at the centre, in canvas units from the lower-left corner");
  u.holeRect->SetAnchoredPosition({-200, 300});
  expectHole({290, 1210, 100, 100}, "moved by its anchored position");
  // The tutorial moves its hole through the Transform.
  u.holeRect->transform().SetLocalPosition({100, -400, 0});
  expectHole({590, 510, 100, 100}, "moved by its local position");
  u.holeRect->SetSizeDelta({300, 50});
  expectHole({490, 535, 300, 50}, "resized");

  // Pinned to the top-left corner, it stays there on a taller screen.
  u.holeRect->SetAnchors({0, 1}, {0, 1});
  u.holeRect->SetPivot({0, 1});
  u.holeRect->SetAnchoredPosition({20, -20});
  expectHole({20, 1920 - 70, 300, 50}, "top-left");
  u.Resize(1080, 2304);
  u.Step();
  expectHole({20, 2304 - 70, 300, 50}, "top-left, taller screen");

  u.hole->SetEnabled(false);
  EXPECT_TRUE(u.Holes().empty());
  u.hole->SetEnabled(true);
  u.w.engine.Destroy(u.holeRect->gameObject());
  u.Step();
  EXPECT_TRUE(u.Holes().empty()) << "a destroyed hole is gone from the list";
}

TEST(Markers, AnElementFollowsAWorldPointOnScreen) {
  UiWorld u;
  auto* camObj = u.w.engine.CreateGameObject("Camera");
  auto* cam = camObj->AddComponent<engine::Camera>();
  camObj->transform().SetPosition({0, 0, -10});

  // The marker sits in an offset panel, not at the canvas root.
  ui::RectTransform* panel = u.Centred("panel", {500, 500}, {-200, 100});
  ui::RectTransform* marker = u.Centred("marker", {64, 64}, {0, 0}, &panel->transform());
  const Vector3 points[] = {{0, 0, 0}, {2, 1, 0}, {-3, -4, 5}};
  for (const Vector3& p : points) {
    const Vector2 want = ui::WorldToScreenPoint(cam, p);
    ASSERT_TRUE(ui::PlaceOverWorldPoint(*marker, *cam, p));
    const Vector2 got = marker->screenRect().center();
    EXPECT_NEAR(got.x, want.x, 1e-2f);
    EXPECT_NEAR(got.y, want.y, 1e-2f);
  }
  EXPECT_NEAR(ui::WorldToScreenPoint(cam, {0, 0, 0}).x, 360.f, 1e-3f);
  EXPECT_NEAR(ui::WorldToScreenPoint(cam, {0, 0, 0}).y, 640.f, 1e-3f);

  // The camera turns away: the point behind it does not pull the marker to
  // a mirrored place.
  const Vector2 before = marker->screenRect().center();
  camObj->transform().SetEulerAngles({0, 180, 0});
  EXPECT_FALSE(ui::PlaceOverWorldPoint(*marker, *cam, {-3, -4, 5}));
  EXPECT_EQ(marker->screenRect().center(), before);
}

}  // namespace
