// The settings window's slide switch: placed without a glide, flipped by a
// tap into a 0.3 s quadratic ease-out of knob and track colour, deaf to
// taps while it glides; and the grid the menu's lists are laid out in.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/grid_layout.h"
#include "game/menu/toggle_button.h"
#include "support/world.h"

namespace {

using namespace Veltrane;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The time one Step() is taken to advance; the tap test sums its expected glide with it, so it has
// to match the world's frame time.
constexpr float kDt = 1.f / 60.f;

// Has the one colour property that Track() reads back. Its white default is also what the shared
// material must still hold after the switch has coloured its track.
engine::ShaderDescription UiShader() {
  return engine::ShaderDescription("UI").AddColor("_MainColor", Color::White()).AddTexture("_MainTexture");
}

// Builds one switch under a canvas: a track with the image and the behaviour, and the knob and the
// two end marks as its children. No frame is run here, so each test decides what happens before
// the first Step().
class ToggleTest : public testing::Test {
 protected:
  ToggleTest() {
    GameObject* canvas = engine::ui::CreateCanvas(w.engine, "Canvas")->gameObject();
    GameObject* track = Ui("Track", canvas);
    back = track->AddComponent<engine::ui::Image>();
    // The fixture keeps its own reference, so a test can later compare this material with the one
    // the image ends up using.
    shared = std::make_shared<engine::Material>(shader);
    back->SetMaterial(shared);
    knob = Ui("Knob", track)->GetComponent<engine::ui::RectTransform>();
    Ui("On", track)->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(kOn);
    Ui("Off", track)->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(kOff);
    toggle = track->AddComponent<ToggleButton>();
    toggle->SetBackImage(back);
    toggle->SetToggleImage(knob->gameObject()->AddComponent<engine::ui::Image>());
    toggle->SetOnRectTransform(Find(track, "On"));
    toggle->SetOffRectTransform(Find(track, "Off"));
    toggle->SetOnColor(kOnColor);
    toggle->SetOffColor(kOffColor);
  }
  GameObject* Ui(const char* name, GameObject* parent) {
    return engine::ui::CreateUiObject(w.engine, name, &parent->transform())->gameObject();
  }
  // Searches direct children only and gives nullptr when no name matches, so the names must be the
  // ones passed to Ui() above.
  static engine::ui::RectTransform* Find(GameObject* parent, const char* name) {
    for (engine::Transform* c : parent->transform().children())
      if (c->gameObject()->name() == name) return c->gameObject()->GetComponent<engine::ui::RectTransform>();
    return nullptr;
  }
  // Asks the image for its material on each call, because Setup() leaves the image with a
  // different one than `shared`.
  Color Track() const { return back->material()->GetColor("_MainColor"); }

  // Both marks lie 48 from the track's centre, so a full glide covers 96 units and the sign of x
  // tells the end reached.
  static constexpr Vector2 kOn{48.f, 0.f};
  static constexpr Vector2 kOff{-48.f, 0.f};
  static constexpr Color kOnColor{0.2f, 0.8f, 0.4f, 1.f};
  static constexpr Color kOffColor{0.3f, 0.3f, 0.4f, 1.f};

  testing_support::World w;
  engine::ShaderDescription shader = UiShader();
  std::shared_ptr<engine::Material> shared;
  engine::ui::Image* back = nullptr;
  engine::ui::RectTransform* knob = nullptr;
  ToggleButton* toggle = nullptr;
};

TEST_F(ToggleTest, SetupPlacesTheSwitchAtOnceOnATrackMaterialOfItsOwn) {
  // The second pass starts from a switch standing at the on end, so it also shows that Setup()
  // moves a placed switch without a glide. No Step() is run in between.
  for (bool on : {true, false}) {
    toggle->Setup(on);
    EXPECT_EQ(toggle->IsActive(), on);
    EXPECT_FALSE(toggle->isUpdateTransition());
    EXPECT_EQ(knob->anchoredPosition(), on ? kOn : kOff);
    EXPECT_EQ(Track(), on ? kOnColor : kOffColor);
  }
  EXPECT_NE(back->material(), shared) << "a copy, so other switches keep their colour";
  // Still white after two colourings: the colour went into the copy alone.
  EXPECT_EQ(shared->GetColor("_MainColor"), Color::White());
}

TEST_F(ToggleTest, ATapGlidesKnobAndColourWithAQuadraticEaseOutAndIgnoresTapsMeanwhile) {
  toggle->Setup(true);
  toggle->OnTapButton();
  EXPECT_FALSE(toggle->IsActive()) << "the new state at once, for the window's handler";
  float t = 0.f;
  // The switch itself ends the loop. At 60 frames a second 0.3 s takes about 18 frames, so the
  // limit of 40 only stops a glide that never finishes.
  for (int frame = 1; toggle->isUpdateTransition(); ++frame) {
    ASSERT_LT(frame, 40);
    w.Step();
    // Held at 0.3 so that the last frame gives u = 1 and eased = 1, which is exactly the off end.
    t = std::min(t + kDt, 0.3f);
    // At frame 9, t = 0.15 and u = 0.5, so eased = 0.5 * 1.5 = 0.75: the knob is at 48 - 96 * 0.75
    // = -24 and the green at 0.8 - 0.5 * 0.75 = 0.425.
    const float u = t / 0.3f, eased = u * (2.f - u);
    SCOPED_TRACE(frame);
    EXPECT_NEAR(knob->anchoredPosition().x, kOn.x + (kOff.x - kOn.x) * eased, 1e-3f);
    // Green is compared because it changes most between the two colours, by 0.5; red changes by
    // 0.1 and blue not at all.
    EXPECT_NEAR(Track().g, kOnColor.g + (kOffColor.g - kOnColor.g) * eased, 1e-5f);
    // The frames after this tap are still held to the first curve, so a tap that restarted or
    // reversed the glide would fail too.
    if (frame == 5) {
      toggle->OnTapButton();
      EXPECT_FALSE(toggle->IsActive()) << "a tap during the glide changes nothing";
    }
    if (frame == 9) { EXPECT_NEAR(eased, 0.75f, 1e-5f) << "at half the glide, three quarters of the way"; }
  }
  // The timer stays at the full glide time when the glide is over; it is not set back to zero.
  EXPECT_FLOAT_EQ(toggle->transitionTimer(), 0.3f);
  EXPECT_EQ(knob->anchoredPosition(), kOff);
  EXPECT_EQ(Track(), kOffColor);
  toggle->OnTapButton();
  EXPECT_TRUE(toggle->IsActive()) << "after the glide a tap counts again";
}

TEST_F(ToggleTest, AGlideTimeOfZeroJumpsToTheEnd) {
  toggle->SetTransitionTime(0.f);
  toggle->Setup(false);
  // Setup() placed the switch off, so this tap heads for the on end and a single step has to
  // finish it. A plain 0 / 0 for the progress would be NaN and fail both comparisons below.
  toggle->OnTapButton();
  w.Step();
  EXPECT_FALSE(toggle->isUpdateTransition());
  EXPECT_EQ(knob->anchoredPosition(), kOn);
  EXPECT_EQ(Track(), kOnColor);
}

// The grid places buttons when they come and go, and leaves a button that
// moves itself (a swing) where it put it.
TEST(MenuGridLayout, PlacesNewChildrenRowByRowAndLeavesMovedOnesAlone) {
  testing_support::World w;
  GameObject* canvas = engine::ui::CreateCanvas(w.engine, "Canvas")->gameObject();
  GameObject* content = engine::ui::CreateUiObject(w.engine, "Content", &canvas->transform())->gameObject();
  auto* grid = content->AddComponent<GridLayout>();
  grid->SetColumns(2);
  grid->SetCellSize({100.f, 50.f});
  std::vector<engine::ui::RectTransform*> items;
  for (int i = 0; i < 5; ++i) items.push_back(engine::ui::CreateUiObject(w.engine, "Item", &content->transform()));
  w.Step();
  // Five items in two columns make three rows, a block of 200 by 150 centred on the content.
  // Column centres are therefore at -50 and 50, row centres at 50, 0 and -50, and the fifth item
  // stands alone on the left.
  const Vector2 want[] = {{-50.f, 50.f}, {50.f, 50.f}, {-50.f, 0.f}, {50.f, 0.f}, {-50.f, -50.f}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->anchoredPosition(), want[i]) << i;

  // Moves the item 20 to the right while the set of children stays the same, so the next step must
  // not lay it out again.
  items[1]->SetAnchoredPosition({70.f, 50.f});
  w.Step();
  EXPECT_EQ(items[1]->anchoredPosition(), Vector2(70.f, 50.f));

  // Now the set of children changes, and the grid places all that remain, the moved item included.
  // items[0] must not be used from here on.
  w.engine.Destroy(items[0]->gameObject());
  w.Step(2);
  // Four left: two rows, centred again.
  EXPECT_EQ(items[1]->anchoredPosition(), Vector2(-50.f, 25.f)) << "the rest close up";
  // The last of four is second in the second row; two rows of 50 have their centres at 25 and -25.
  EXPECT_EQ(items[4]->anchoredPosition(), Vector2(50.f, -25.f));
}

}  // namespace
