#include "engine/platform/persistent_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "save_fixture.h"

namespace {

using namespace save_test;

struct ForgetDataDirFlag {
  ~ForgetDataDirFlag() { engine::PersistentData::SetDirectory(""); }
};

TEST(PersistentData, EnvironmentThenFlagThenXdgThenHome) {
  TempRoot tmp;
  ForgetDataDirFlag forget;
  const std::string r = tmp.root().string();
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
      {"@/env", "@/flag", "@/xdg", r + "/env"},
      {"", "@/flag", nullptr, r + "/flag"},
      {"@/env/", nullptr, nullptr, r + "/env"},
  };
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
  fs::current_path(before);
  EXPECT_EQ(engine::PersistentData::Path(), (tmp.root() / "saves").string());
}

}  // namespace
