#include "engine/platform/persistent_data.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine::PersistentData {

namespace fs = std::filesystem;

namespace {

std::string g_directory;  // from --data-dir, already absolute

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] ? v : nullptr;
}

std::string Absolute(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  if (ec) return dir;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string HomeDirectory() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  // A service account may run without HOME; ask the user database.
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && found->pw_dir[0])
    return found->pw_dir;
  return {};
}

std::string Resolve() {
  if (const char* dir = NonEmptyEnv("GLINTMAZE_DATA_DIR")) return Absolute(dir);
  if (!g_directory.empty()) return g_directory;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return Absolute(std::string(xdg) + "/glintmaze");
  const std::string home = HomeDirectory();
  if (!home.empty()) return Absolute(home + "/.local/share/glintmaze");
  // Nowhere sensible to go: stay beside the process rather than at the root.
  return Absolute("glintmaze-data");
}

}  // namespace

std::string Path() {
  std::string dir = Resolve();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec)
      Log::Write(LogLevel::Warning,
                 "Warning - PersistentData::Path() - Cannot create " + dir + ": " + ec.message() + "...");
  }
  return dir;
}

void SetDirectory(const std::string& dir) { g_directory = dir.empty() ? std::string() : Absolute(dir); }

}  // namespace engine::PersistentData
