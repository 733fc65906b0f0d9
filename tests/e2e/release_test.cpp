// The game binary as a release: version and option errors, and the log file
// it keeps under the player's state directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Release : public ::testing::Test {
 protected:
  struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
  };

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "glintmaze-release-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The game with its saves and its log in the test's folder; `env` entries
  // replace the environment's, an empty value removes the variable.
  Result Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    env.emplace("XDG_STATE_HOME", (dir / "state").string());
    env.emplace("GLINTMAZE_DATA_DIR", (dir / "data").string());
    env.emplace("SDL_AUDIODRIVER", "dummy");
    env.emplace("LSAN_OPTIONS", "suppressions=" E2E_LSAN_SUPPRESSIONS);
    args.insert(args.begin(), GLINTMAZE_BINARY);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string s = *e;
      if (!env.count(s.substr(0, s.find('=')))) envStrings.push_back(s);
    }
    for (const auto& [k, v] : env)
      if (!v.empty()) envStrings.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
  }

  fs::path LogPath() const { return dir / "state" / "glintmaze" / "glintmaze.log"; }

  fs::path dir;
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
