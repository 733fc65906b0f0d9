// The game binary as a release: version and option errors, and the log file
// it keeps under the player's state directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadAll;
using e2e::Result;

class Release : public e2e::GameBinaryTest {
 protected:
  Release() : GameBinaryTest("glintmaze-release-") {}

  // The game with its saves and its log in the test's folder; `env` entries
  // replace the environment's, an empty value removes the variable.
  Result Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    env.emplace("GLINTMAZE_DATA_DIR", (dir / "data").string());
    args.insert(args.begin(), GLINTMAZE_BINARY);
    return RunGame(std::move(args), std::move(env));
  }

  fs::path LogPath() const { return dir / "state" / "glintmaze" / "glintmaze.log"; }
};

TEST_F(Release, VersionIsOneLineOnStdout) {
  const Result r = Run({"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex("glintmaze [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
  EXPECT_EQ(r.err, "");
}

// Mistakes on the command line stop the game before it starts anything,
// with exactly one line on stderr and exit code 2.
TEST_F(Release, OptionMistakesAreOneLineAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--bogus"}, {"--headless", "--frames"}, {"--frames", "many"}, {"--autoplay", "1"}};
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_TRUE(std::regex_match(r.err, std::regex("glintmaze: [^\n]+\n"))) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_FALSE(fs::exists(LogPath())) << "nothing starts before the options are understood";
}

TEST_F(Release, TheLogFileGetsEveryLevelAndStderrOnlyWarningsUnlessVerbose) {
  Result r = Run({"--headless", "--frames", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
  const std::string log = ReadAll(LogPath());
  EXPECT_TRUE(std::regex_search(
      log, std::regex("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[info\\] glintmaze \\S+ starts; assets in ")))
      << log;

  r = Run({"--headless", "--frames", "3", "--verbose"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("[info] glintmaze "), std::string::npos) << r.err;
  const std::string twice = ReadAll(LogPath());
  EXPECT_EQ(twice.rfind(log, 0), 0u) << "a second run appends";
  EXPECT_GT(twice.size(), log.size());
}

TEST_F(Release, AnOversizedLogIsRotatedAtStart) {
  fs::create_directories(LogPath().parent_path());
  const std::string old(1100 * 1024, 'x');
  std::ofstream(LogPath(), std::ios::binary) << old;
  const Result r = Run({"--headless", "--frames", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(fs::path(LogPath().string() + ".1")), old.size());
  EXPECT_LT(fs::file_size(LogPath()), 4096u);
}

TEST_F(Release, ALogFolderThatCannotBeMadeIsOneWarningAndTheGameGoesOn) {
  std::ofstream(dir / "blocker") << "a file where the state folder should be";
  const Result r = Run({"--headless", "--frames", "3"}, {{"XDG_STATE_HOME", (dir / "blocker").string()}});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(std::regex_match(
      r.err, std::regex("\\[warning\\] Warning - LogFile::Open\\(\\) - Cannot create the log directory [^\n]+\n")))
      << r.err;
}

// Started from a desktop menu nobody reads stderr: the reason the game could
// not start is in the log as well.
TEST_F(Release, AGameThatCannotStartSaysWhyInTheLog) {
  const Result r = Run({"--frames", "1"}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(ReadAll(LogPath()).find("[error] no display available"), std::string::npos) << ReadAll(LogPath());
}

}  // namespace
