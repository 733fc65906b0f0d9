/*
 * Exercises the UI helpers with null targets, which must log a warning and return, and with real
 * objects, which must change without logging anything.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/util/ui_utility.h"
#include "support/world.h"

namespace {

using Veltrane::Utillity::UiUtility;

TEST(UiUtility, MissingTargetsWarnOncePerCall) {
  engine::LogCapture log;
  UiUtility::SetActive(nullptr, true);
  UiUtility::SetActive(nullptr, false);
  UiUtility::SetTextString(nullptr, "x");
  EXPECT_EQ(log.Count("Warning - UiUtility::SetActive() - Game Object is null..."), 2);
  EXPECT_EQ(log.Count("Warning - UiUtility::SetTextString() - Text is null..."), 1);
  // The total equals the two counts above, so no other line was logged.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST(UiUtility, PresentTargetsChangeSilently) {
  testing_support::World w;
  auto* panel = w.engine.CreateGameObject("panel");
  auto* label = w.engine.CreateGameObject("label", &panel->transform())->AddComponent<engine::ui::Text>("old");

  engine::LogCapture log;
  UiUtility::SetActive(panel, false);
  EXPECT_FALSE(panel->activeSelf());
  // The label is a child of the panel, so hiding the parent hides it too.
  EXPECT_FALSE(label->gameObject()->activeInHierarchy());
  UiUtility::SetActive(panel, true);
  EXPECT_TRUE(panel->activeSelf());
  UiUtility::SetTextString(label, "Stage 1 - 2");
  EXPECT_EQ(label->text(), "Stage 1 - 2");
  // An empty string is a valid text: it clears the label and does not warn.
  UiUtility::SetTextString(label, "");
  EXPECT_EQ(label->text(), "");
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
