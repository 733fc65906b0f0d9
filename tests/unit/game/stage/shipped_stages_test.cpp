// Checks on the stage files the game ships: they load without a word, are
// in the saver's own form, carry usable save keys and fill the table the
// menu is laid out for. That each is a fair puzzle is the stage
// verifier's business (tests/unit/solver).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "stage_test_support.h"

namespace {

using namespace Veltrane;

TEST(ShippedStages, LoadCleanlyInTheSaversFormWithUniqueKeys) {
  engine::LogCapture log;
  const auto table = StageLoader::LoadTable(AssetsDirectory());
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
  ASSERT_FALSE(table->level.empty());

  std::set<std::string> keys;
  int stages = 0;
  for (const LevelData& level : table->level) {
    for (const auto& stage : level.stageData) {
      ++stages;
      SCOPED_TRACE(stage->resourcePath);
      const std::string key = stage->saveKey;
      EXPECT_EQ(key.size(), 15u);
      EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }));
      EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
      const std::string onDisk = stage_test::ReadAll(StageLoader::ResourceFile(AssetsDirectory(), stage->resourcePath));
      EXPECT_EQ(StageLoader::SaveToString(*stage).value_or(""), onDisk);
    }
  }
  EXPECT_GT(stages, 0);
  const std::string tableText =
      stage_test::ReadAll(StageLoader::ResourceFile(AssetsDirectory(), StageLoader::kTableResourcePath));
  EXPECT_EQ(StageLoader::SaveTableToString(*table).value_or(""), tableText);
}

// The table holds ten levels of ten stages, each in its level's folder, in
// play order.
TEST(ShippedStages, TheTableHoldsTenLevelsOfTenStagesInTheirFolders) {
  engine::LogCapture log;
  const auto table = StageLoader::LoadTable(AssetsDirectory());
  ASSERT_EQ(table->level.size(), 10u);
  for (size_t l = 0; l < table->level.size(); ++l) {
    ASSERT_EQ(table->level[l].stageData.size(), 10u) << "level " << l + 1;
    for (size_t s = 0; s < 10; ++s) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "Stage/Data/lv%zu/stage_%02zu", l + 1, s + 1);
      EXPECT_EQ(table->level[l].stageData[s]->resourcePath, expected);
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
