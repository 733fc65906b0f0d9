// Shared by the save tests: a throw-away data directory per test (through
// GLINTMAZE_DATA_DIR, so the player's real saves are never touched), an
// empty bank, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/save/compressor.h"
#include "game/save/cryptor.h"
#include "game/save/data_bank.h"

namespace save_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// <tmp>/glintmaze-save-XXXXXX/data is the persistent-data directory; the
// root around it shows anything that escapes it.
class TempRoot {
 public:
  TempRoot() {
    std::string tmpl = (fs::temp_directory_path() / "glintmaze-save-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    m_root = tmpl;
  }
  ~TempRoot() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const fs::path& root() const { return m_root; }

 private:
  fs::path m_root;
};

class SaveTest : public testing::Test {
 protected:
  SaveTest() : m_env("GLINTMAZE_DATA_DIR", (m_tmp.root() / "data").c_str()) { DataBank::Open()->Clear(); }
  ~SaveTest() override { DataBank::Open()->Clear(); }

  DataBank& bank() { return *DataBank::Open(); }
  fs::path root() const { return m_tmp.root(); }
  fs::path saveDir() const { return m_tmp.root() / "data" / "SaveData"; }
  fs::path fileOf(const std::string& key) const { return saveDir() / (key + ".dat"); }

 private:
  TempRoot m_tmp;
  ScopedEnv m_env;
};

inline Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file with a new one: truncating a file in place makes some
// file systems (ext4) flush it on close, which a loop of thousands feels.
inline void WriteBytes(const fs::path& p, const Bytes& b) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::remove(p, ec);
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What the game would write for this JSON text.
inline Bytes Seal(const std::string& json) { return Cryptor::Encrypt(Compressor::Compress(ToBytes(json))); }

// Every regular file below `dir`, as paths relative to it.
inline std::set<std::string> FilesUnder(const fs::path& dir) {
  std::set<std::string> out;
  std::error_code ec;
  if (!fs::exists(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() || it->is_symlink()) out.insert(fs::relative(it->path(), dir).string());
  return out;
}

// Identity of a file's current version: a rewrite (our saves replace the
// file by rename) changes the inode; contents are compared as well.
struct FileStamp {
  ino_t inode = 0;
  Bytes bytes;
  bool operator==(const FileStamp&) const = default;
};

inline std::map<std::string, FileStamp> StampsIn(const fs::path& dir) {
  std::map<std::string, FileStamp> out;
  for (const std::string& name : FilesUnder(dir)) {
    struct stat st {};
    ::lstat((dir / name).c_str(), &st);
    out[name] = FileStamp{st.st_ino, ReadBytes(dir / name)};
  }
  return out;
}

}  // namespace save_test
