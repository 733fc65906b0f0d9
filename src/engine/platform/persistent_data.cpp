/*
 * Works out the save folder afresh on each call and creates it when needed. Path() and Saving()
 * share Resolve() and Ensure(), so they agree on the folder and on warning once about it.
 * ChosenProblem() looks only at the user's explicit choices and reports through Problem() instead
 * of logging. What is kept between calls is the directory given by the app and the set of folders
 * already warned about.
 */
#include "engine/platform/persistent_data.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine::PersistentData {

namespace fs = std::filesystem;

namespace {

std::string g_directory;  // from --data-dir, already absolute

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to nothing counts as unset, so the next choice gets its turn.
  return v && v[0] ? v : nullptr;
}

std::string Absolute(const std::string& dir) {
  std::error_code ec;
  fs::path p = fs::absolute(dir, ec);
  if (ec) return dir;
  // "/a/b/../c/" becomes "/a/c/" and then loses its last slash, while "/" alone stays. One
  // spelling per folder also keeps the warned set free of doubles.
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
  // A user without an entry gives 0 with `found` null, so both are checked. pw_dir points into
  // `buf`; the returned string is a copy that outlives it.
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && found->pw_dir[0])
    return found->pw_dir;
  return {};
}

std::string Resolve() {
  if (!g_directory.empty()) return g_directory;
  if (const char* dir = NonEmptyEnv("GLINTMAZE_DATA_DIR")) return Absolute(dir);
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return Absolute(std::string(xdg) + "/glintmaze");
  const std::string home = HomeDirectory();
  if (!home.empty()) return Absolute(home + "/.local/share/glintmaze");
  // Nowhere sensible to go: stay beside the process rather than at the root.
  return Absolute("glintmaze-data");
}

// The folders already warned about, so a game that cannot save says so
// once, not at every write.
std::set<std::string>& Warned() {
  static std::set<std::string> warned;
  return warned;
}

bool Ensure(const std::string& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  const Files::Result made = Files::MakeDirectories(dir);
  if (made) return true;
  if (Warned().insert(dir).second)
    Log::Write(LogLevel::Warning, "Warning - PersistentData::Path() - Cannot create " + dir + " (" + made.why +
                                      "); the game plays without saving...");
  return false;
}

}  // namespace

std::string Path() {
  std::string dir = Resolve();
  Ensure(dir);
  return dir;
}

bool Saving() {
  const std::string dir = Resolve();
  // Creating files in a folder takes both write and search permission. Ensure() goes first, since
  // a missing folder would fail the check.
  return Ensure(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string ChosenProblem() {
  std::string source, dir;
  if (!g_directory.empty()) {
    source = "--data-dir";
    dir = g_directory;
  } else if (const char* env = NonEmptyEnv("GLINTMAZE_DATA_DIR")) {
    source = "GLINTMAZE_DATA_DIR";
    dir = env;
  } else {
    return {};
  }
  const std::string why = Problem(dir);
  return why.empty() ? why : source + " " + dir + ": " + why;
}

std::string Problem(const std::string& dir) {
  const std::string path = Absolute(dir);
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_directory(st)) return "it is not a folder";
  if (!fs::exists(st)) {
    // The reason starts with "<path>: ", which is cut off: for "/x/y" that is 4 + 2 = 6
    // characters. The min keeps substr from throwing on a shorter text.
    if (const Files::Result made = Files::MakeDirectories(path); !made)
      return made.why.substr(std::min(made.why.size(), path.size() + 2));
  }
  if (::access(path.c_str(), W_OK | X_OK) != 0) return "it cannot be written";
  return {};
}

void SetDirectory(const std::string& dir) { g_directory = dir.empty() ? std::string() : Absolute(dir); }

}  // namespace engine::PersistentData
