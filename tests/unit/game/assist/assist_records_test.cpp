// The play aids' own file: best taps and the palette, kept apart from the
// save records, written at once, read back, and a broken file survived.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/assist/assist_records.h"
#include "unit/game/save/save_fixture.h"

namespace {

using Veltrane::AssistRecords;

// The records sit in a static cache that outlives a single test, so it is dropped at both ends.
// The base class is built first and torn down last, so both resets run while its save directory is
// set up.
class AssistRecordsTest : public save_test::SaveTest {
 protected:
  AssistRecordsTest() { AssistRecords::ResetCacheForTesting(); }
  ~AssistRecordsTest() override { AssistRecords::ResetCacheForTesting(); }
  // Parses with exceptions off: a missing or broken file gives a discarded value, for which
  // is_object() is false, instead of ending the test with a throw.
  nlohmann::json File() const {
    std::ifstream in(AssistRecords::FilePath());
    return nlohmann::json::parse(in, nullptr, false);
  }
};

TEST_F(AssistRecordsTest, KeepsTheFewestTapsPerStageInAPlainFileOfItsOwn) {
  // -1 stands for "no record yet", since 0 is a real result, as stagetwo shows below.
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), -1);
  EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 7));
  EXPECT_FALSE(AssistRecords::RecordTaps("stageone", 9)) << "more taps are no record";
  EXPECT_FALSE(AssistRecords::RecordTaps("stageone", 7));
  EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 4));
  EXPECT_TRUE(AssistRecords::RecordTaps("stagetwo", 0));
  // -1 is less than the stored 0, so a bare "fewer wins" comparison would take it; negative counts
  // have to be refused on their own.
  EXPECT_FALSE(AssistRecords::RecordTaps("stagetwo", -1));

  EXPECT_EQ(AssistRecords::FilePath(), (saveDir() / "Assist.json").string());
  // Read before the cache is reset, so the values can only be there because RecordTaps wrote them
  // at once.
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
  // A tap record goes in first, so that writing the setting to the same file has something it
  // could lose.
  ASSERT_TRUE(AssistRecords::RecordTaps("stageone", 3));
  EXPECT_TRUE(AssistRecords::SetColourBlindPalette(true));
  AssistRecords::ResetCacheForTesting();
  EXPECT_TRUE(AssistRecords::ColourBlindPalette());
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), 3) << "the setting leaves the records alone";
  EXPECT_TRUE(AssistRecords::SetColourBlindPalette(false));
  AssistRecords::ResetCacheForTesting();
  EXPECT_FALSE(AssistRecords::ColourBlindPalette());
}

TEST_F(AssistRecordsTest, ADamagedFileIsKeptAsideAndTheRecordsStartAfresh) {
  namespace fs = std::filesystem;
  const fs::path file = AssistRecords::FilePath();
  const struct {
    const char* name;
    // Runs on an emptied save directory. The FIFO is the delicate one: a plain blocking open for
    // reading waits for a writer, so a loader that did not look at the file type first would hang
    // here.
    std::function<void()> plant;
    bool keptAside;  // false: a readable record whose bad entries are skipped
  } cases[] = {
      {"truncated", [&] { save_test::WriteBytes(file, save_test::ToBytes("{\"bestTaps\": {\"a\": 2")); }, true},
      {"a list", [&] { save_test::WriteBytes(file, save_test::ToBytes("[1, 2]")); }, true},
      {"over 1 MiB", [&] { save_test::WriteBytes(file, save_test::Bytes((1 << 20) + 1, ' ')); }, true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, true},
      {"a folder", [&] { fs::create_directories(file / "inside"); }, true},
      {"bad entries", [&] { save_test::WriteBytes(file, save_test::ToBytes(R"({"bestTaps": {"a": -3, "b": "x"}})")); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(saveDir(), ec);
    fs::create_directories(saveDir());
    c.plant();
    // Reset after planting, so the next read has to load the planted file and not answer from the
    // previous case's cache.
    AssistRecords::ResetCacheForTesting();
    engine::LogCapture log;
    EXPECT_EQ(AssistRecords::BestTaps("a"), -1);
    EXPECT_EQ(AssistRecords::BestTaps("b"), -1);
    EXPECT_FALSE(AssistRecords::ColourBlindPalette());
    // symlink_status looks at the entry itself, whatever its type. The suffix is 1 in each case
    // because the directory was emptied before planting.
    EXPECT_EQ(fs::exists(fs::symlink_status(file.string() + ".corrupt-1")), c.keptAside);
    // Three reads came before this, yet one error is expected: the damaged file is reported when
    // it is loaded, not at each question.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.keptAside ? 1 : 0);
    // In the "bad entries" case a stored -3 taken at face value would beat 5 and make this return
    // false.
    EXPECT_TRUE(AssistRecords::RecordTaps("a", 5));
    EXPECT_TRUE(File().is_object());
    AssistRecords::ResetCacheForTesting();
    EXPECT_EQ(AssistRecords::BestTaps("a"), 5);
  }
}

TEST_F(AssistRecordsTest, APlantedLinkIsNeverWrittenThrough) {
  namespace fs = std::filesystem;
  const fs::path file = AssistRecords::FilePath();
  const fs::path victim = root() / "victim.txt";
  // Readable as a record, so only the write can go wrong.
  const auto precious = save_test::ToBytes(R"({"colourBlindPalette": true})");
  save_test::WriteBytes(victim, precious);
  fs::create_directories(saveDir());

  // At the temporary's name: removed, and the write goes on.
  fs::create_symlink(victim, file.string() + ".tmp");
  EXPECT_TRUE(AssistRecords::SetColourBlindPalette(true));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(save_test::ReadBytes(victim), precious);

  // At the file's own name: refused, and said so.
  fs::remove(file);
  // The link leads to a readable record holding true, so setting false below asks for a real
  // change and has to attempt the write.
  fs::create_symlink(victim, file);
  AssistRecords::ResetCacheForTesting();
  EXPECT_FALSE(AssistRecords::SetColourBlindPalette(false));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(save_test::ReadBytes(victim), precious);
}

TEST_F(AssistRecordsTest, EachDataDirectoryHasItsOwnRecords) {
  ASSERT_TRUE(AssistRecords::RecordTaps("stageone", 3));
  save_test::TempRoot other;
  {
    // The cache is deliberately not reset around this block: a changed data directory alone must
    // lead to other records, and leaving the block must bring back the first ones.
    save_test::ScopedEnv env("GLINTMAZE_DATA_DIR", (other.root() / "data").c_str());
    EXPECT_EQ(AssistRecords::BestTaps("stageone"), -1);
    EXPECT_TRUE(AssistRecords::RecordTaps("stageone", 8));
  }
  EXPECT_EQ(AssistRecords::BestTaps("stageone"), 3);
}

}  // namespace
