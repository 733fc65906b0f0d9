// The frame-rate label: its text after frames of known length, and the
// scene builder that adds it only when asked for on the command line.
#include <gtest/gtest.h>

#include "content/debug_overlay.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/util/debug_display.h"
#include "game/util/launch_options.h"
#include "support/world.h"

namespace {

using Veltrane::DebugTools::DebugDisplay;

TEST(DebugDisplay, ShowsTheRateOfEachFrame) {
  testing_support::World w;
  auto* go = w.engine.CreateGameObject("Fps");
  auto* label = go->AddComponent<engine::ui::Text>("before");
  go->AddComponent<DebugDisplay>()->SetFpsText(label);
  w.Step();  // the headless frame is 1/60 s
  EXPECT_EQ(label->text(), "FPS : 60.00");
  struct Case {
    float dt;
    const char* text;
  };
  for (const Case& c : {Case{1.f / 30.f, "FPS : 30.00"}, Case{0.1f, "FPS : 10.00"}, Case{1.f / 144.f, "FPS : 144.00"},
                        Case{0.003f, "FPS : 333.33"}}) {
    w.engine.Step(c.dt);
    EXPECT_EQ(label->text(), c.text) << c.dt;
  }
  // A frame that took no time keeps the last figure instead of "inf".
  w.engine.Step(0.f);
  EXPECT_EQ(label->text(), "FPS : 333.33");
}

TEST(DebugDisplay, WithoutALabelDoesNothing) {
  testing_support::World w;
  engine::LogCapture log;
  auto* display = w.engine.CreateGameObject("Fps")->AddComponent<DebugDisplay>();
  auto* other = w.engine.CreateGameObject("Other")->AddComponent<engine::ui::Text>("untouched");
  w.Step(3);
  EXPECT_EQ(display->fpsText(), nullptr);
  EXPECT_EQ(other->text(), "untouched");
  EXPECT_TRUE(log.lines().empty());
  // A label that goes away is let go of too.
  display->SetFpsText(other);
  w.engine.Destroy(other->gameObject());
  w.Step(2);
  EXPECT_EQ(display->fpsText(), nullptr);
}

TEST(DebugDisplay, TheBuilderAddsTheLabelOnlyWithTheFpsOption) {
  const Veltrane::LaunchOptions saved = Veltrane::Launch();
  testing_support::World w;
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.engine, "Canvas");
  Veltrane::Launch().showFps = false;
  EXPECT_EQ(content::AddDebugDisplay(w.engine, canvas->gameObject()), nullptr);
  EXPECT_EQ(canvas->transform().childCount(), 0);

  Veltrane::Launch().showFps = true;
  EXPECT_EQ(content::AddDebugDisplay(w.engine, nullptr), nullptr);
  DebugDisplay* display = content::AddDebugDisplay(w.engine, canvas->gameObject());
  Veltrane::Launch() = saved;
  ASSERT_NE(display, nullptr);
  ASSERT_NE(display->fpsText(), nullptr);
  w.Step();
  EXPECT_EQ(display->fpsText()->text(), "FPS : 60.00");
  // In the top left corner, on screen.
  const engine::ui::Rect r = display->gameObject()->GetComponent<engine::ui::RectTransform>()->screenRect();
  EXPECT_GE(r.x, 0.f);
  EXPECT_LT(r.x + r.width, w.engine.screen().width * 0.6f);
  EXPECT_GT(r.y, w.engine.screen().height * 0.85f);
  EXPECT_LE(r.y + r.height, static_cast<float>(w.engine.screen().height));
}

}  // namespace
