// Shared by the end-to-end tests: the game binary (or a wrapper around it)
// started as a separate process with a changed environment, its stdout and
// stderr caught, in a folder of the test's own that takes its log and saves.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using testing_support::ReadAll;

struct Result {
  int exitCode = -1;  // 128 + the signal when one ended it; -1 when it never started
  std::string out;
  std::string err;
};

// Runs `argv` (argv[0] looked up on PATH unless it names a path) with this
// process's environment changed by `env`: an entry replaces the variable,
// an empty value removes it. Waits for the end; stdout and stderr go
// through files in `dir`.
inline Result Spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
                    const fs::path& dir) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (!env.count(s.substr(0, s.find('=')))) envStrings.push_back(s);
  }
  for (const auto& [k, v] : env)
    if (!v.empty()) envStrings.push_back(k + "=" + v);
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const fs::path outPath = dir / "stdout.txt", errPath = dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Result r;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadAll(outPath);
  r.err = ReadAll(errPath);
  return r;
}

// A fixture with a fresh folder `dir` (its name starting with `prefix`)
// that is gone after the test.
class GameBinaryTest : public ::testing::Test {
 protected:
  explicit GameBinaryTest(const std::string& prefix) : m_tmp(prefix), dir(m_tmp.path()) {}
  void SetUp() override { ASSERT_TRUE(m_tmp.ok()) << "no temporary folder"; }

  // Spawn in `dir`, with what every run shares: the log file under `dir`,
  // out of the real home; SDL's silent audio driver; and, in a sanitizer
  // build, a leak checker that leaves system libraries' own allocations
  // alone. Entries already in `env` win.
  Result RunGame(std::vector<std::string> argv, std::map<std::string, std::string> env) {
    env.emplace("XDG_STATE_HOME", (dir / "state").string());
    env.emplace("SDL_AUDIODRIVER", "dummy");
    env.emplace("LSAN_OPTIONS", "suppressions=" E2E_LSAN_SUPPRESSIONS);
    return Spawn(std::move(argv), env, dir);
  }

 private:
  testing_support::TempDir m_tmp;

 protected:
  const fs::path dir;
};

}  // namespace e2e
