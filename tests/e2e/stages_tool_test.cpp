// The designers' stage tool from the outside: its help, its strict reading
// of stage numbers, and where the save records of the stages it plays go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;

class StagesTool : public e2e::GameBinaryTest {
 protected:
  StagesTool() : GameBinaryTest("glintmaze-stages-e2e-") {}

  // The player's folders all point into `home`, so anything the tool
  // wrote there would show.
  // Its temporary folders go to `dir`/tmp, to be seen gone.
  Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), GLINTMAZE_STAGES_BINARY);
    fs::create_directories(dir / "tmp");
    return RunGame(std::move(args), {{"HOME", (dir / "home").string()},
                                     {"XDG_DATA_HOME", (dir / "home" / "data").string()},
                                     {"GLINTMAZE_DATA_DIR", (dir / "home" / "env").string()},
                                     {"TMPDIR", (dir / "tmp").string()}});
  }
  bool HomeUntouched() const { return !fs::exists(dir / "home"); }
};

TEST_F(StagesTool, HelpGoesToStdoutAndSucceeds) {
  for (const char* flag : {"--help", "-h"}) {
    const Result r = Run({flag});
    EXPECT_EQ(r.exitCode, 0) << flag;
    EXPECT_EQ(r.out.rfind("usage:\n", 0), 0u) << flag << ": " << r.out;
    EXPECT_EQ(r.err, "") << flag;
  }
  const Result none = Run({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err.rfind("usage:\n", 0), 0u);
}

TEST_F(StagesTool, StageNumbersAreReadStrictly) {
  for (const char* bad : {"1-1x", "-2147483648-1", "1--1", "1-", "-1", "0-1", "1-0", "2147483648-1", " 1-1", "1-1 ",
                          "+1-1", "1.0-1"}) {
    const Result r = Run({"solve", bad});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_EQ(r.err.rfind("usage:\n", 0), 0u) << bad << ": " << r.err;
  }
  EXPECT_EQ(Run({"generate", "--level", "1x", "--count", "1"}).exitCode, 2);
  EXPECT_EQ(Run({"generate", "--level", "1", "--count", "99999999999"}).exitCode, 2);
  EXPECT_TRUE(HomeUntouched());
}

TEST_F(StagesTool, SaveRecordsGoToTheDataDirOrAScratchFolderNeverThePlayers) {
  Result r = Run({"solve", "1-1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("stage 1-1"), std::string::npos) << r.out;
  EXPECT_TRUE(HomeUntouched());
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the scratch folder goes with the run";

  r = Run({"solve", "1-1", "--data-dir", (dir / "mine").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HomeUntouched());
  EXPECT_TRUE(fs::is_directory(dir / "mine" / "SaveData")) << "the records the tool's play made";
}

}  // namespace
