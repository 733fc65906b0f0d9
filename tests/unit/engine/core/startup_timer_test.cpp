#include "engine/core/startup_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/core/log.h"

namespace {

using namespace std::chrono_literals;
namespace startup = engine::startup;

// The steps come out in order, each with the parts timed while it ran and
// a time at least as long as what was spent in it; after the report
// nothing is timed any more.
TEST(StartupTimer, ReportsEachStepWithItsPartsOnceAndThenStops) {
  startup::ResetForTesting();
  std::this_thread::sleep_for(2ms);
  startup::Mark("window");
  {
    const startup::Scope sounds("sounds");
    std::this_thread::sleep_for(3ms);
  }
  {
    const startup::Scope sounds("sounds");  // a second time: added to the first
    std::this_thread::sleep_for(3ms);
  }
  { const startup::Scope table("stage table"); }
  startup::Mark("first scene");
  startup::Mark("first frame");

  engine::LogCapture log;
  startup::Report();
  ASSERT_EQ(log.lines().size(), 4u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info);
  const std::string& window = log.lines()[0].text;
  const std::string& scene = log.lines()[1].text;
  EXPECT_NE(window.find("window"), std::string::npos);
  EXPECT_EQ(window.find("of which"), std::string::npos) << "no parts were timed before the window";
  EXPECT_NE(scene.find("first scene"), std::string::npos);
  EXPECT_NE(scene.find("of which sounds"), std::string::npos) << scene;
  EXPECT_NE(scene.find(", stage table"), std::string::npos) << scene;
  EXPECT_EQ(log.lines()[2].text.find("of which"), std::string::npos) << "parts belong to the step they fell in";
  EXPECT_NE(log.lines()[3].text.find("to first frame"), std::string::npos);
  // Six milliseconds of sounds, shown to a tenth.
  const size_t at = scene.find("sounds ") + 7;
  EXPECT_GE(std::stod(scene.substr(at)), 6.0) << scene;

  EXPECT_TRUE(startup::Reported());
  log.Clear();
  startup::Mark("later");
  { const startup::Scope late("late"); }
  startup::Report();
  EXPECT_TRUE(log.lines().empty());
  startup::ResetForTesting();
}

}  // namespace
