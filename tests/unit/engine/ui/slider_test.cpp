#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using ui_test::UiWorld;
namespace ui = engine::ui;

// A track of 600 x 60 canvas units at the screen centre: 400 x 40 pixels,
// from x = 160 to x = 560.
struct SliderWorld : UiWorld {
  ui::Slider* slider = nullptr;
  ui::RectTransform* fill = nullptr;
  ui::RectTransform* handle = nullptr;
  std::vector<float> heard;

  SliderWorld() {
    ui::RectTransform* track = Centred("Slider", {600, 60});
    Add<ui::Image>(track);
    slider = Add<ui::Slider>(track);
    fill = Element("Fill", &track->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    handle = Centred("Handle", {40, 80}, {0, 0}, &track->transform());
    Add<ui::Image>(handle);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->onValueChanged().AddListener([this](float v) { heard.push_back(v); });
  }
  static float X(float fraction) { return 160.f + 400.f * fraction; }
};

TEST(Slider, DraggingSetsTheValueAlongTheTrack) {
  SliderWorld u;
  u.slider->SetMinValue(2.f);
  u.slider->SetMaxValue(4.f);
  u.heard.clear();
  u.w.backend.Press(SliderWorld::X(0.25f), 640);
  u.Step();
  EXPECT_FLOAT_EQ(u.slider->value(), 2.5f);
  // Off the track the value is held at the end; height does not matter.
  u.w.backend.Move(SliderWorld::X(1.5f), 900);
  u.Step();
  EXPECT_FLOAT_EQ(u.slider->value(), 4.f);
  u.w.backend.Move(SliderWorld::X(0.75f), 200);
  u.Step();
  u.w.backend.Release();
  u.Step();
  EXPECT_FLOAT_EQ(u.slider->value(), 3.5f);
  ASSERT_EQ(u.heard.size(), 3u) << "one call per change";
  EXPECT_FLOAT_EQ(u.heard[0], 2.5f);
  EXPECT_FLOAT_EQ(u.heard[1], 4.f);
  EXPECT_FLOAT_EQ(u.heard[2], 3.5f);
  EXPECT_EQ(u.stage->total(), 0) << "a drag on the slider is not the stage's";

  // The fill covers the track up to the value; the handle sits on it.
  EXPECT_FLOAT_EQ(u.fill->canvasRect().width, 600.f * 0.75f);
  EXPECT_NEAR(u.handle->canvasRect().center().x, 240.f + 600.f * 0.75f, 1e-3f);

  // A drag that begins beside the slider does not move it.
  u.w.backend.Press(SliderWorld::X(0.1f), 700);
  u.Step();
  u.w.backend.Move(SliderWorld::X(0.1f), 640);
  u.Step();
  u.w.backend.Release();
  u.Step();
  EXPECT_FLOAT_EQ(u.slider->value(), 3.5f);
}

TEST(Slider, WholeNumbersAndReversedDirection) {
  SliderWorld u;
  u.slider->SetMaxValue(10.f);
  u.slider->SetWholeNumbers(true);
  u.slider->SetDirection(ui::Slider::Direction::RightToLeft);
  u.heard.clear();
  // Right to left: a quarter from the right end is 2.5 of 10, rounded.
  u.w.backend.Press(SliderWorld::X(0.74f), 640);
  u.Step();
  u.w.backend.Move(SliderWorld::X(0.72f), 640);  // 2.8: still 3, nothing new to hear
  u.Step();
  u.w.backend.Move(SliderWorld::X(0.31f), 640);  // 6.9
  u.Step();
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.heard, (std::vector<float>{3.f, 7.f}));
  EXPECT_FLOAT_EQ(u.fill->canvasRect().x, 240.f + 600.f * 0.3f) << "the fill grows from the right";

  u.slider->SetValue(4.4f);
  EXPECT_FLOAT_EQ(u.slider->value(), 4.f);
  u.slider->SetValue(-3.f);
  EXPECT_FLOAT_EQ(u.slider->value(), 0.f);
  u.heard.clear();
  u.slider->SetValueWithoutNotify(9.6f);
  EXPECT_FLOAT_EQ(u.slider->value(), 10.f);
  EXPECT_TRUE(u.heard.empty());
}

}  // namespace
