/*
 * Drives the result panel through a live canvas and frame stepping: its caption, its tint, the
 * legible label colour, the repeating bounce and the handling of missing parts. Setup turns the
 * stage numbers and a laser type into text and a tinted copy of the image's material, while the
 * bounce runs by itself from frame updates. The panel's root also carries the behaviour, so hiding
 * the panel halts its animation too. Timing tests count frames, and each starts from a fixture in
 * which no frame has run yet.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/scene/game_result.h"
#include "game/util/easing.h"
#include "scene_fixture.h"
#include "support/world.h"

namespace {

using namespace scene_test;
using Veltrane::GameResult;
using Veltrane::LaserTypes;

// Built once and shared by reference. _MainColor starts white, which lets a test tell an untouched
// material from a tinted one.
const engine::ShaderDescription& UiShader() {
  static const engine::ShaderDescription shader =
      engine::ShaderDescription("UI").AddColor("_MainColor", engine::Color::White()).AddTexture("_MainTexture");
  return shader;
}

// A result panel as a scene holds it: the root with the behaviour, the
// caption, the complete image on a shared material and a next-stage button.
class GameResultTest : public ::testing::Test {
 protected:
  // The label hangs under the image and so inherits its scale, while the glow is the image's
  // sibling and has to be scaled by the behaviour itself.
  GameResultTest() {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.engine, "Canvas");
    root = w.engine.CreateGameObject("Result", &canvas->transform());
    // Wired while inactive, so that it wakes with its settings in place.
    root->SetActive(false);
    result = root->AddComponent<GameResult>();
    caption = w.engine.CreateGameObject("StageText", &root->transform())->AddComponent<engine::ui::Text>();
    image = w.engine.CreateGameObject("Complete", &root->transform())->AddComponent<engine::ui::Image>();
    image->SetMaterial(shared);
    next = w.engine.CreateGameObject("Next", &root->transform());
    glow = w.engine.CreateGameObject("Glow", &root->transform())->AddComponent<engine::ui::Image>();
    label = w.engine.CreateGameObject("Label", &image->transform())->AddComponent<engine::ui::Text>();
    result->SetResultGlowImage(glow);
    result->SetResultTextLabel(label);
    // The root handed over is the object the behaviour sits on, so SetActive(false) on the panel
    // also stops the behaviour's updates.
    result->SetRoot(root);
    result->SetStageText(caption);
    result->SetResultTextImage(image);
    result->SetNextStageButton(next);
    root->SetActive(true);
  }

  engine::LogCapture log;
  testing_support::World w;
  // Stands for a material that other images could use as well. The test keeps this pointer to
  // compare against the image's material after Setup.
  std::shared_ptr<engine::Material> shared = std::make_shared<engine::Material>(UiShader());
  engine::GameObject* root = nullptr;
  engine::GameObject* next = nullptr;
  GameResult* result = nullptr;
  engine::ui::Text* caption = nullptr;
  engine::ui::Image* image = nullptr;
  engine::ui::Image* glow = nullptr;
  engine::ui::Text* label = nullptr;
};

TEST_F(GameResultTest, CaptionsTheStageAndTintsItsOwnCopyOfTheImageMaterial) {
  // The numbers are printed as given, with nothing added, so callers have to pass counts that
  // start at one.
  result->Setup(3, 5, LaserTypes::GREEN);
  EXPECT_EQ(caption->text(), "Stage 3 - 5");
  ASSERT_NE(image->material(), shared);
  EXPECT_EQ(image->material()->GetColor("_MainColor"), engine::Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(shared->GetColor("_MainColor"), engine::Color::White()) << "the shared material keeps its colour";

  result->Setup(10, 10, LaserTypes::RED);
  EXPECT_EQ(caption->text(), "Stage 10 - 10");
}

// The type is held as an int so that the table can also carry numbers outside the named colours.
// Orange and purple are white until a scene sets them.
TEST_F(GameResultTest, EachLaserColourHasItsImageColourAndAnythingElseIsWhite) {
  const struct {
    int type;
    engine::Color color;
  } cases[] = {
      {LaserTypes::RED, {1.f, 0.f, 0.f, 1.f}},
      {LaserTypes::BLUE, {0.f, 0.f, 1.f, 1.f}},
      {LaserTypes::GREEN, {0.f, 1.f, 0.f, 1.f}},
      {LaserTypes::YELLOW, {1.f, 235.f / 255.f, 4.f / 255.f, 1.f}},
      {LaserTypes::ORANGE, engine::Color::White()},
      {LaserTypes::PURPLE, engine::Color::White()},
      {-1, engine::Color::White()},
      {6, engine::Color::White()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(result->GetCompleteImageColor(static_cast<LaserTypes::LASER_TYPE>(c.type)), c.color) << c.type;

  const engine::Color orange{1.f, 0.5f, 0.f, 1.f}, purple{0.6f, 0.f, 1.f, 1.f};
  // The order is red, blue, green, yellow, orange, purple, with blue before green. The last
  // argument is the one a purple laser picks up in the Setup below.
  result->SetCompleteImageColors({1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, orange, purple);
  result->Setup(1, 1, LaserTypes::PURPLE);
  EXPECT_EQ(image->material()->GetColor("_MainColor"), purple);
}

// All six colours are set to the same tint, so the type passed to Setup does not matter and each
// tint in the table can be tried through RED.
TEST_F(GameResultTest, TheLabelReadsOnEveryTintAndTheGlowTakesTheTintAndTheBounce) {
  // The default tints and some a scene might set, pale and deep.
  const engine::Color tints[] = {{1, 0, 0, 1},        {0, 0, 1, 1},      {0, 1, 0, 1},       {1, 235.f / 255.f, 4.f / 255.f, 1},
                                 engine::Color::White(), {1, 0.5f, 0, 1}, {0.6f, 0, 1, 1}, {0.2f, 0.2f, 0.25f, 1}};
  for (const engine::Color& tint : tints) {
    SCOPED_TRACE(testing::Message() << tint.r << " " << tint.g << " " << tint.b);
    result->SetCompleteImageColors(tint, tint, tint, tint, tint, tint);
    result->Setup(1, 1, LaserTypes::RED);
    const engine::Color text = label->color();
    EXPECT_TRUE(text == GameResult::kLightText || text == GameResult::kDarkText);
    // The ratio runs from 1 for equal colours to 21 for white on black, the two ends checked
    // further down.
    EXPECT_GE(GameResult::ContrastRatio(tint, text), 4.5f) << "normal text's reading threshold";
    EXPECT_EQ(glow->material(), image->material()) << "one tinted material for both";
  }
  // The two picks either way round a mid tone, and the ratio's ends.
  EXPECT_EQ(GameResult::LegibleTextColor({0, 0, 1, 1}), GameResult::kLightText);
  EXPECT_EQ(GameResult::LegibleTextColor(engine::Color::White()), GameResult::kDarkText);
  EXPECT_NEAR(GameResult::ContrastRatio(engine::Color::White(), {0, 0, 0, 1}), 21.f, 1e-3f);
  EXPECT_FLOAT_EQ(GameResult::ContrastRatio({0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}), 1.f);

  // Setup has run once per tint, but no frame has passed, so the glow still has the bounce's
  // starting size.
  EXPECT_FLOAT_EQ(glow->transform().localScale().x, 0.5f);
  // A quarter of a second is half of the growth time, so the bounce is under way and the sizes
  // compared below are no longer the starting ones.
  w.Step(FramesToReach(0.25f));
  EXPECT_GT(glow->transform().localScale().x, 0.5f);
  EXPECT_EQ(glow->transform().localScale(), image->transform().localScale());
}

// At 60 fps: half size to full on the 30th frame, a rest until the
// accumulated frame times reach 1.5 s, then the next bounce.
TEST_F(GameResultTest, TheImageBouncesToFullSizeRestsAndBouncesAgain) {
  using Veltrane::Utillity::Easing;
  // Both counts are computed from times, so a new value of kScaleUpAfterWaitTime carries through
  // to the steps below.
  const int grow = FramesToReach(0.5f);
  const int rest = FramesToReach(GameResult::kScaleUpAfterWaitTime);
  EXPECT_FLOAT_EQ(image->transform().localScale().x, 0.5f) << "before the first frame too";
  w.Step();
  // One frame is a thirtieth of the half-second growth, so the curve has barely left its starting
  // size of 0.5.
  EXPECT_NEAR(image->transform().localScale().x, Easing::BounceOut(kDt, 0.5f, 0.5f, 1.f), 1e-6f);
  EXPECT_LT(image->transform().localScale().x, 0.55f);
  // One frame has already run, so this brings the total to grow - 1, the last frame before full
  // size. The single step after it is the one that must switch to the rest.
  w.Step(grow - 2);
  EXPECT_EQ(result->textAnimationSequence(), GameResult::SCALE_UP);
  EXPECT_LT(result->scaleRate(), 1.f);
  w.Step();
  EXPECT_EQ(result->textAnimationSequence(), GameResult::SCALE_UP_AFTER);
  EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.f);
  EXPECT_FLOAT_EQ(image->transform().localScale().z, 1.f);

  // The rest is counted from the frame that reached full size: after rest - 1 further frames it
  // still holds, and one more ends it and puts the timer back to zero.
  w.Step(rest - 1);
  EXPECT_EQ(result->textAnimationSequence(), GameResult::SCALE_UP_AFTER);
  w.Step();
  EXPECT_EQ(result->textAnimationSequence(), GameResult::SCALE_UP);
  EXPECT_FLOAT_EQ(result->m_textAnimationTimer, 0.f);
  w.Step();
  EXPECT_LT(image->transform().localScale().x, 0.55f) << "the next bounce starts from half size";
}

TEST_F(GameResultTest, TheBounceWaitsWhileThePanelIsHidden) {
  result->SetActive(false);
  EXPECT_FALSE(root->activeSelf());
  // Forty frames are more than the thirty a bounce needs, so a timer that kept running would have
  // left SCALE_UP by now.
  w.Step(40);
  EXPECT_EQ(result->textAnimationSequence(), GameResult::SCALE_UP);
  EXPECT_FLOAT_EQ(result->m_textAnimationTimer, 0.f);
  result->SetActive(true);
  w.Step();
  // Exactly one frame's time shows that the hidden frames were not made up for when the panel came
  // back.
  EXPECT_FLOAT_EQ(result->m_textAnimationTimer, kDt);
}

TEST_F(GameResultTest, TheNextStageButtonHidesAndMissingPartsWarn) {
  result->SetNextStageButtonActive(false);
  EXPECT_FALSE(next->activeSelf());
  result->SetNextStageButtonActive(true);
  EXPECT_TRUE(next->activeSelf());

  // Each part is taken away just before the call that needs it, so each warning is counted once
  // and comes from that call. The root goes after the button, because without it SetActive can no
  // longer reach the panel.
  result->SetNextStageButton(nullptr);
  result->SetNextStageButtonActive(false);
  EXPECT_EQ(log.Count("Warning - GameResult::HideNextStageButton() - Next Stage Button is null..."), 1);
  result->SetRoot(nullptr);
  result->SetActive(false);
  EXPECT_EQ(log.Count("Warning - UiUtility::SetActive() - Game Object is null..."), 1);
  result->SetStageText(nullptr);
  result->Setup(1, 2, LaserTypes::RED);
  EXPECT_EQ(log.Count("Warning - UiUtility::SetTextString() - Text is null..."), 1);
}

}  // namespace
