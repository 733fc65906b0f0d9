// The play aids' own file: best taps and the palette, kept apart from the
// save records, written at once, read back, and a broken file survived.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/assist/assist_records.h"
#include "unit/game/save/save_fixture.h"

namespace {

using Veltrane::AssistRecords;

class AssistRecordsTest : public save_test::SaveTest {
 protected:
  AssistRecordsTest() { AssistRecords::ResetCacheForTesting(); }
  ~AssistRecordsTest() override { AssistRecords::ResetCacheForTesting(); }
  nlohmann::json File() const {
    std::ifstream in(AssistRecords::FilePath());
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(AssistRecordsTest, KeepsTheFewestTapsPerStageInAPlainFileOfItsOwn) {
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), -1);
  EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 7));
  EXPECT_FALSE(AssistRecords::RecordTaps("stageone", 9)) << "more taps are no record";
  EXPECT_FALSE(AssistRecords::RecordTaps("stageone", 7));
  EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 4));
  EXPECT_TRUE(AssistRecords::RecordTaps("stagetwo", 0));
  EXPECT_FALSE(AssistRecords::RecordTaps("stagetwo", -1));

  EXPECT_EQ(AssistRecords::FilePath(), (saveDir() / "Assist.json").string());
  const nlohmann::json j = File();
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["bestTaps"]["stageone"], 4);
  EXPECT_EQ(j["bestTaps"]["stagetwo"], 0);
  // Only its own file, and no temporary one left behind.
  EXPECT_EQ(save_test::FilesUnder(saveDir()), std::set<std::string>{"Assist.json"});

  AssistRecords::ResetCacheForTesting();
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), 4) << "read back from the file";
  EXPECT_EQ(AssistRecords::BestTaps("stagetwo"), 0);
}

TEST_F(AssistRecordsTest, ThePaletteSettingOutlivesTheRun) {
  EXPECT_FALSE(AssistRecords::ColourBlindPalette());
  ASSERT_TRUE(AssistRecords::RecordTaps("stageone", 3));
  EXPECT_TRUE(AssistRecords::SetColourBlindPalette(true));
  AssistRecords::ResetCacheForTesting();
  EXPECT_TRUE(AssistRecords::ColourBlindPalette());
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), 3) << "the setting leaves the records alone";
  EXPECT_TRUE(AssistRecords::SetColourBlindPalette(false));
  AssistRecords::ResetCacheForTesting();
  EXPECT_FALSE(AssistRecords::ColourBlindPalette());
}

TEST_F(AssistRecordsTest, ABrokenFileIsReportedReadAsEmptyAndReplacedByTheNextChange) {
  for (const char* text : {"{\"bestTaps\": {\"a\": 2", "[1, 2]", "{\"bestTaps\": {\"a\": -3, \"b\": \"x\"}}"}) {
    SCOPED_TRACE(text);
    save_test::WriteBytes(AssistRecords::FilePath(), save_test::ToBytes(text));
    AssistRecords::ResetCacheForTesting();
    engine::LogCapture log;
    EXPECT_EQ(AssistRecords::BestTaps("a"), -1);
    EXPECT_EQ(AssistRecords::BestTaps("b"), -1);
    EXPECT_FALSE(AssistRecords::ColourBlindPalette());
    EXPECT_TRUE(AssistRecords::RecordTaps("a", 5));
    EXPECT_TRUE(File().is_object());
    AssistRecords::ResetCacheForTesting();
    EXPECT_EQ(AssistRecords::BestTaps("a"), 5);
  }
}

TEST_F(AssistRecordsTest, EachDataDirectoryHasItsOwnRecords) {
  ASSERT_TRUE(AssistRecords::RecordTaps("stageone", 3));
  save_test::TempRoot other;
  {
    save_test::ScopedEnv env("GLINTMAZE_DATA_DIR", (other.root() / "data").c_str());
    EXPECT_EQ(AssistRecords::BestTaps("stageone"), -1);
    EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 8));
  }
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), 3);
}

}  // namespace
