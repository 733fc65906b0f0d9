/*
 * Checks how the persistent-data directory is picked, created and refused. The directory given to
 * SetDirectory wins over GLINTMAZE_DATA_DIR, which wins over an absolute XDG_DATA_HOME, which wins
 * over HOME. That choice and the environment are process-wide, so scoped objects put both back and
 * the directories lie under a TempRoot. The last test runs the DataBank on top of a default folder
 * that cannot be made.
 */
#include "engine/platform/persistent_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "game/save/save_records.h"
#include "save_fixture.h"

namespace {

using namespace save_test;

// The directory given to SetDirectory outlives a test. The destructor sets the empty string, which
// stands for "no flag" in the cases below, and it runs even when a test ends early.
struct ForgetDataDirFlag {
  ~ForgetDataDirFlag() { engine::PersistentData::SetDirectory(""); }
};

TEST(PersistentData, FlagThenEnvironmentThenXdgThenHome) {
  TempRoot tmp;
  ForgetDataDirFlag forget;
  const std::string r = tmp.root().string();
  // The HOME fallback creates folders, so it is pointed into the temporary root.
  ScopedEnv home("HOME", (r + "/home").c_str());
  const struct {
    const char* env;   // GLINTMAZE_DATA_DIR
    const char* flag;  // --data-dir
    const char* xdg;   // XDG_DATA_HOME
    std::string want;
  } cases[] = {
      {nullptr, nullptr, nullptr, r + "/home/.local/share/glintmaze"},
      {nullptr, nullptr, "relative/xdg", r + "/home/.local/share/glintmaze"},  // XDG ignores relative paths
      {nullptr, nullptr, "", r + "/home/.local/share/glintmaze"},
      {nullptr, nullptr, "@/xdg", r + "/xdg/glintmaze"},
      {nullptr, "@/flag", "@/xdg", r + "/flag"},
      {"@/env", "@/flag", "@/xdg", r + "/flag"},  // the command line beats the environment
      {"@/env", nullptr, "@/xdg", r + "/env"},
      {"", "@/flag", nullptr, r + "/flag"},
      {"@/env/", nullptr, nullptr, r + "/env"},
  };
  // Null stays "unset", which is a different case from "" (set but empty). A leading "@" becomes
  // the temporary root: "@/env/" turns into r + "/env/", and Path() is expected to drop the last
  // slash.
  auto expand = [&](const char* v) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    std::string s = v;
    if (s.rfind("@", 0) == 0) s = r + s.substr(1);
    return s;
  };
  for (const auto& c : cases) {
    const auto env = expand(c.env), flag = expand(c.flag), xdg = expand(c.xdg);
    ScopedEnv e("GLINTMAZE_DATA_DIR", env ? env->c_str() : nullptr);
    ScopedEnv x("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    engine::PersistentData::SetDirectory(flag.value_or(""));
    EXPECT_EQ(engine::PersistentData::Path(), c.want);
    EXPECT_TRUE(fs::is_directory(c.want)) << "created: " << c.want;
  }
}

TEST(PersistentData, RelativeFlagIsTakenFromTheWorkingDirectoryOfTheCall) {
  TempRoot tmp;
  ForgetDataDirFlag forget;
  ScopedEnv e("GLINTMAZE_DATA_DIR", nullptr);
  const fs::path before = fs::current_path();
  fs::current_path(tmp.root());
  engine::PersistentData::SetDirectory("saves");
  // The old working directory is back before Path() is asked, so the result shows that "saves" was
  // resolved inside SetDirectory.
  fs::current_path(before);
  EXPECT_EQ(engine::PersistentData::Path(), (tmp.root() / "saves").string());
}

// A folder the player names must serve; the app stops on the first line.
TEST(PersistentData, AChosenFolderThatCannotServeIsNamedWithTheReason) {
  TempRoot tmp;
  ForgetDataDirFlag forget;
  ScopedEnv e("GLINTMAZE_DATA_DIR", nullptr);
  const std::string r = tmp.root().string();
  { std::ofstream(r + "/file") << "x"; }
  fs::create_directory(r + "/locked");
  fs::permissions(r + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes anywhere
  const struct {
    std::string flag, env, want;
  } cases[] = {
      {"", "", ""},
      {r + "/new/deeper", "", ""},
      {r + "/file", "", "--data-dir " + r + "/file: it is not a folder"},
      {r + "/file/below", "", "--data-dir " + r + "/file/below: cannot create the folder: Not a directory"},
      {"", r + "/file", "GLINTMAZE_DATA_DIR " + r + "/file: it is not a folder"},
      {r + "/locked", "", root ? "" : "--data-dir " + r + "/locked: it cannot be written"},
      {r + "/locked/inside", "", root ? "" : "--data-dir " + r + "/locked/inside: cannot create the folder: Permission denied"},
  };
  for (const auto& c : cases) {
    engine::PersistentData::SetDirectory(c.flag);
    ScopedEnv env("GLINTMAZE_DATA_DIR", c.env.empty() ? nullptr : c.env.c_str());
    // The message starts with the source of the bad folder, flag or variable. An empty string
    // means that the folder can be used.
    EXPECT_EQ(engine::PersistentData::ChosenProblem(), c.want) << c.flag << c.env;
  }
  EXPECT_TRUE(fs::is_directory(r + "/new/deeper")) << "a missing folder is made";
  fs::permissions(r + "/locked", fs::perms::owner_all);
}

// The platform's default folder cannot be made: one warning, and the game
// plays on from memory without an error per save.
TEST(PersistentData, WithoutADefaultFolderTheGamePlaysWithoutSaving) {
  TempRoot tmp;
  ForgetDataDirFlag forget;
  ScopedEnv e("GLINTMAZE_DATA_DIR", nullptr);
  ScopedEnv x("XDG_DATA_HOME", nullptr);
  { std::ofstream(tmp.root() / "home") << "a file where the home folder should be"; }
  // HOME names a regular file, so no .local/share can be made below it, and the two variables that
  // would come first are unset.
  ScopedEnv home("HOME", (tmp.root() / "home").c_str());
  engine::LogCapture log;
  EXPECT_FALSE(engine::PersistentData::Saving());
  DataBank::Open()->Clear();
  DataBank::Open()->Store("UserData", std::make_shared<Veltrane::UserData>());
  // Save reports success although nothing can reach the disk. Five rounds show that the warning
  // counted below does not repeat with each save.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(DataBank::Open()->Save("UserData"));
  DataBank::Open()->Clear();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "said once";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_TRUE(fs::is_regular_file(tmp.root() / "home"));
}

}  // namespace
