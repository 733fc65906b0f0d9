#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "support/alloc_counter.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using ui_test::UiWorld;
namespace ui = engine::ui;

// A button of 300 x 150 canvas units (200 x 100 pixels) at the screen
// centre, counting its clicks.
struct ButtonWorld : UiWorld {
  ui::RectTransform* rect = nullptr;
  ui::Image* image = nullptr;
  ui::Button* button = nullptr;
  int clicks = 0;

  ButtonWorld() {
    rect = Centred("Button", {300, 150});
    image = Add<ui::Image>(rect);
    button = Add<ui::Button>(rect);
    button->onClick().AddListener([this] { ++clicks; });
  }
  ui::EventSystem& events() { return w.engine.Get<ui::EventSystem>(); }
};

const Vector2 kOnButton(360, 640);
const Vector2 kOffButton(360, 800);

TEST(PointerRouting, ClickOnReleaseOverTheButtonAndTheStageNeverHears) {
  ButtonWorld u;
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_TRUE(u.events().IsPointerOverUi());
  EXPECT_TRUE(u.events().IsPointerCaptured());
  u.Step(3);
  EXPECT_EQ(u.clicks, 0) << "a click waits for the release";
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.clicks, 1);
  u.Step(2);
  EXPECT_EQ(u.clicks, 1);
  EXPECT_EQ(u.stage->total(), 0) << "down " << u.stage->downs << " held " << u.stage->helds << " up "
                                 << u.stage->ups;
  // The raw pointer still saw the whole gesture.
  EXPECT_FALSE(u.events().IsPointerCaptured());
}

TEST(PointerRouting, ReleasedOffTheButtonDoesNotClickButStaysWithTheUi) {
  ButtonWorld u;
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  u.w.backend.Move(kOffButton.x, kOffButton.y);
  u.Step();
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.clicks, 0);
  EXPECT_EQ(u.stage->total(), 0) << "the gesture began on the UI";

  // Sliding back on before the release does click.
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  u.w.backend.Move(kOffButton.x, kOffButton.y);
  u.Step();
  u.w.backend.Move(kOnButton.x + 50, kOnButton.y);
  u.Step();
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.clicks, 1);
}

TEST(PointerRouting, APressOnEmptySpaceIsTheStages) {
  ButtonWorld u;
  u.w.backend.Press(kOffButton.x, kOffButton.y);
  u.Step();
  EXPECT_FALSE(u.events().IsPointerOverUi());
  EXPECT_EQ(u.stage->downs, 1);
  // Dragging onto the button and letting go there is still the stage's.
  u.w.backend.Move(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_TRUE(u.events().IsPointerOverUi());
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.clicks, 0);
  EXPECT_EQ(u.stage->helds, 1);
  EXPECT_EQ(u.stage->ups, 1);
}

TEST(PointerRouting, AGestureEndingAndOneBeginningInOneFrameAreRoutedApart) {
  ButtonWorld u;
  // Held on the stage, then released and pressed again on the button
  // before the next frame.
  u.w.backend.Press(kOffButton.x, kOffButton.y);
  u.Step(2);
  u.w.backend.Release();
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_EQ(u.stage->ups, 1) << "the stage's gesture must end for it";
  EXPECT_EQ(u.stage->downs, 1) << "the new press is the button's";
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.clicks, 1);
  EXPECT_EQ(u.stage->ups, 1);

  // And the other way round: the button's gesture ends, the stage's begins.
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step(2);
  u.w.backend.Release();
  u.w.backend.Press(kOffButton.x, kOffButton.y);
  u.Step();
  EXPECT_EQ(u.stage->ups, 1) << "the button's release is not the stage's";
  EXPECT_EQ(u.stage->downs, 2);
}

TEST(PointerRouting, ClicksAreHandledBeforeAnyUpdateOfTheFrame) {
  ButtonWorld u;
  std::string log;
  u.stage->log = &log;
  u.button->onClick().AddListener([&] { log += "click;"; });
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  log.clear();
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(log, "click;Update;");
}

TEST(PointerRouting, TheTopmostGraphicTakesThePress) {
  UiWorld u;
  std::string log;
  auto button = [&](ui::RectTransform* rt, const char* name) {
    u.Add<ui::Image>(rt);
    u.Add<ui::Button>(rt)->onClick().AddListener([&log, name] { log += std::string(name) + ";"; });
    return rt;
  };
  // Three overlapping buttons on the main canvas: a parent, its child and a
  // later sibling of the parent that covers part of both.
  auto* parent = button(u.Centred("parent", {600, 600}), "parent");
  button(u.Centred("child", {200, 200}, {-150, 0}, &parent->transform()), "child");
  button(u.Centred("sibling", {200, 200}, {150, 0}), "sibling");
  // A canvas made later with a lower sort order lies under the main one; one
  // with a higher order lies over it even though it was made earlier.
  ui::Canvas* below = ui::CreateCanvas(u.w.engine, "below");
  below->SetSortOrder(-1);
  button(u.Centred("below", {1080, 1920}, {0, 0}, &below->transform()), "below");
  ui::Canvas* popup = u.canvas;
  popup->SetSortOrder(5);
  ui::Canvas* mid = ui::CreateCanvas(u.w.engine, "mid");
  button(u.Centred("mid", {200, 200}, {0, 600}, &mid->transform()), "mid");
  ui::Canvas* mid2 = ui::CreateCanvas(u.w.engine, "mid2");
  button(u.Centred("mid2", {100, 100}, {0, 600}, &mid2->transform()), "mid2");

  struct Tap {
    Vector2 fromCentre;
    const char* expect;
  };
  const Tap taps[] = {
      {{-150, 0}, "child;"},     // the child over its parent
      {{150, 0}, "sibling;"},    // the later sibling over the parent
      {{0, 250}, "parent;"},     // only the parent there
      {{0, 800}, "below;"},      // nothing of the top canvases there
      {{80, 600}, "mid;"},       // sort order 0 over -1
      {{0, 600}, "mid2;"},       // same order: the later canvas
  };
  for (const Tap& t : taps) {
    log.clear();
    const Vector2 px = u.Pixel(t.fromCentre);
    u.w.backend.Tap(px.x, px.y);
    EXPECT_EQ(log, t.expect) << "at " << t.fromCentre.x << "," << t.fromCentre.y;
  }
  // Drawing runs in the same order, back to front.
  std::vector<ui::Graphic*> order;
  u.w.engine.Get<ui::EventSystem>().GetGraphicsInDrawOrder(order);
  std::string names;
  for (ui::Graphic* g : order) names += g->gameObject()->name() + " ";
  EXPECT_EQ(names, "below mid mid2 parent child sibling ");
}

TEST(PointerRouting, SwitchedOffUiIsIgnored) {
  struct Case {
    const char* name;
    std::function<void(ButtonWorld&)> switchOff;
  };
  const Case cases[] = {
      {"object inactive", [](ButtonWorld& u) { u.rect->gameObject()->SetActive(false); }},
      {"canvas object inactive", [](ButtonWorld& u) { u.canvas->gameObject()->SetActive(false); }},
      {"canvas disabled", [](ButtonWorld& u) { u.canvas->SetEnabled(false); }},
      {"image disabled", [](ButtonWorld& u) { u.image->SetEnabled(false); }},
      {"image not a raycast target", [](ButtonWorld& u) { u.image->SetRaycastTarget(false); }},
      {"destroyed", [](ButtonWorld& u) { u.w.engine.Destroy(u.rect->gameObject()); }},
  };
  for (const Case& c : cases) {
    ButtonWorld u;
    c.switchOff(u);
    u.Step();
    u.w.backend.Tap(kOnButton.x, kOnButton.y);
    EXPECT_EQ(u.clicks, 0) << c.name;
    EXPECT_EQ(u.stage->downs, 1) << c.name;
    EXPECT_EQ(u.stage->ups, 1) << c.name;
  }
}

TEST(PointerRouting, AControlThatCannotBeUsedStillBlocksTheStage) {
  ButtonWorld u;
  u.button->SetInteractable(false);
  EXPECT_EQ(u.button->state(), ui::Selectable::State::Disabled);
  u.w.backend.Tap(kOnButton.x, kOnButton.y);
  EXPECT_EQ(u.clicks, 0);
  EXPECT_EQ(u.stage->total(), 0);

  // A caption over the button lets the press through to it.
  u.button->SetInteractable(true);
  u.Add<ui::Text>(u.Centred("caption", {300, 150}))->SetText("OK");
  u.w.backend.Tap(kOnButton.x, kOnButton.y);
  EXPECT_EQ(u.clicks, 1);
}

TEST(PointerRouting, PointerEventsAndStatesFollowTheFinger) {
  ButtonWorld u;
  std::string log;
  u.button->onPointerDown().AddListener([&] { log += "down;"; });
  u.button->onPointerUp().AddListener([&] { log += "up;"; });
  u.button->onPointerEnter().AddListener([&] { log += "enter;"; });
  u.button->onPointerExit().AddListener([&] { log += "exit;"; });
  u.button->onClick().AddListener([&] { log += "click;"; });
  using S = ui::Selectable::State;

  EXPECT_EQ(u.button->state(), S::Normal);
  u.w.backend.Press(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_EQ(u.button->state(), S::Pressed);
  u.w.backend.Move(kOffButton.x, kOffButton.y);
  u.Step();
  EXPECT_EQ(u.button->state(), S::Normal);
  u.w.backend.Move(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_EQ(u.button->state(), S::Pressed);
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(u.button->state(), S::Normal) << "a lifted finger is over nothing";
  EXPECT_EQ(log, "enter;down;exit;enter;up;click;exit;");

  // A finger that came from the stage only highlights it.
  log.clear();
  u.w.backend.Press(kOffButton.x, kOffButton.y);
  u.Step();
  u.w.backend.Move(kOnButton.x, kOnButton.y);
  u.Step();
  EXPECT_EQ(u.button->state(), S::Highlighted);
  u.w.backend.Release();
  u.Step();
  EXPECT_EQ(log, "enter;exit;");
}

TEST(PointerRouting, FramesWithPointerWorkAllocateNothing) {
  ButtonWorld u;
  for (int i = 0; i < 8; ++i) u.Add<ui::Image>(u.Centred("deco", {50, 50}, {-400.f + 100.f * i, 700}));
  u.button->onPointerDown().AddListener([] {});
  u.button->onPointerExit().AddListener([] {});
  // One gesture of each kind first, so nothing is made for the first time.
  u.w.backend.Tap(kOnButton.x, kOnButton.y);
  u.w.backend.Tap(kOffButton.x, kOffButton.y);

  testing_support::AllocationCount count;
  for (int round = 0; round < 10; ++round) {
    u.w.backend.Press(kOnButton.x, kOnButton.y);
    u.Step();
    u.w.backend.Move(kOffButton.x, kOffButton.y);
    u.Step();
    u.w.backend.Move(kOnButton.x, kOnButton.y);
    u.Step();
    u.w.backend.Release();
    u.Step();
    u.w.backend.Tap(kOffButton.x, kOffButton.y);
  }
  EXPECT_EQ(count.Stop(), 0);
  EXPECT_EQ(u.clicks, 11);
}

// The frame hook itself: subsystems begin each frame in the order they were
// made, before any behaviour starts or updates.
struct FirstHook : engine::Subsystem {
  std::string* log = nullptr;
  void BeginFrame(engine::Engine&) override { *log += "first;"; }
};
struct SecondHook : engine::Subsystem {
  std::string* log = nullptr;
  void BeginFrame(engine::Engine&) override { *log += "second;"; }
};
class StartProbe : public engine::Behaviour {
  ENGINE_COMPONENT(StartProbe)
 public:
  std::string* log = nullptr;

 protected:
  void Start() override { *log += "Start;"; }
  void Update() override { *log += "Update;"; }
};

TEST(FrameHook, SubsystemsBeginEveryFrameBeforeBehaviours) {
  testing_support::World w;
  std::string log;
  w.engine.Get<SecondHook>().log = &log;
  w.engine.Get<FirstHook>().log = &log;
  w.engine.CreateGameObject("b")->AddComponent<StartProbe>()->log = &log;
  w.Step(2);
  EXPECT_EQ(log, "second;first;Start;Update;second;first;Update;");
}

}  // namespace
