/*
 * Checks that the vibration helper follows the saved setting while a direct vibrate ignores it.
 * The fixture builds a world, points the data directory at a new temporary folder and has the
 * vibrator report durations into a list. Tests then load the settings, or leave them unloaded on
 * purpose, and compare the vibrator's count with that list.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/vibrator.h"
#include "game/audio/utility.h"
#include "game/save/user_data_manager.h"
#include "game/stage/stage_data.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"

namespace {

using Veltrane::UserDataManager;
using Veltrane::Utillity::Utility;

// Settings come from a fresh save directory of the test's own.
struct VibrationTest : ::testing::Test {
  VibrationTest() {
    Veltrane::Utillity::SingletonQuitState::ResetForTesting();
    // mkdtemp writes the unique name over the X's in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "glintmaze-vibration-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    setenv("GLINTMAZE_DATA_DIR", dir.c_str(), 1);
    vibrator.SetHandler([this](int64_t ms) { handled.push_back(ms); });
  }
  ~VibrationTest() override {
    unsetenv("GLINTMAZE_DATA_DIR");
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which must not happen
    // in a destructor.
    std::filesystem::remove_all(dir, ec);
  }
  void LoadSettings() { UserDataManager::Instance()->Initialize(Veltrane::StageTable{}); }

  std::string dir;
  testing_support::World world;
  // Bound from the world's engine, so it has to be declared after the world.
  engine::Vibrator& vibrator = world.engine.Get<engine::Vibrator>();
  std::vector<int64_t> handled;
};

TEST_F(VibrationTest, SettingOnVibratesSeventyMilliseconds) {
  LoadSettings();  // a first start: vibration is on
  ASSERT_TRUE(UserDataManager::IsVibrationEnabled());
  Utility::PlayViblation();
  EXPECT_EQ(vibrator.count(), 1);
  EXPECT_EQ(vibrator.lastMilliseconds(), 70);
  EXPECT_EQ(handled, (std::vector<int64_t>{70}));
}

TEST_F(VibrationTest, SettingOffDoesNotTouchTheVibrator) {
  LoadSettings();
  UserDataManager::SetVibrationEnabled(false);
  for (int i = 0; i < 3; ++i) Utility::PlayViblation();
  EXPECT_EQ(vibrator.count(), 0);
  EXPECT_TRUE(handled.empty());
  // A direct Vibrate is not a setting matter.
  Utility::Vibrate(250);
  EXPECT_EQ(handled, (std::vector<int64_t>{250}));
}

TEST_F(VibrationTest, SettingsNotLoadedMeansNoVibration) {
  engine::LogCapture quiet;  // the settings' own warning
  Utility::PlayViblation();
  EXPECT_EQ(vibrator.count(), 0);
}

}  // namespace
