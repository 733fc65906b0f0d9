#include "game/save/data_bank.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/platform/persistent_data.h"
#include "game/save/compressor.h"
#include "game/save/cryptor.h"

namespace {

const std::string kPath = "SaveData";
const std::string kExtension = "dat";
constexpr int kMaxJsonDepth = 32;  // records are flat; deep nesting is damage
constexpr int kMaxAsideFiles = 100000;

using Kind = SaveDataError::Kind;

[[noreturn]] void ThrowIo(const std::string& what, const std::string& file, int err) {
  throw SaveDataError(Kind::Io, "DataBank: " + what + " " + file + ": " + std::strerror(err));
}

// Closes on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int Release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::string& file) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIo("cannot write", file, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void SyncDirectory(const std::string& dir) {
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0) ThrowIo("cannot open directory", dir, errno);
  // Some file systems cannot sync a directory; the rename itself is done.
  if (::fsync(d.fd) != 0 && errno != EINVAL && errno != EROFS) ThrowIo("cannot flush directory", dir, errno);
}

void EnsureDirectory(const std::string& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw SaveDataError(Kind::Io, "DataBank: cannot create " + dir + ": " + ec.message());
}

// rename() that refuses to replace an existing file.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  err = errno;
  if (err != EINVAL && err != ENOSYS) return false;
  // The file system has no RENAME_NOREPLACE; a single-threaded check will do.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  err = errno;
  return false;
}

}  // namespace

DataBank* DataBank::Open() {
  static DataBank instance;
  return &instance;
}

std::map<std::string, DataBank::Entry>& DataBank::Map() {
  static std::map<std::string, Entry> bank;
  return bank;
}

std::string DataBank::SavePath() { return engine::PersistentData::Path() + "/" + kPath; }

std::string DataBank::FilePath(const std::string& key) { return SavePath() + "/" + key + "." + kExtension; }

bool DataBank::IsPlainFileName(const std::string& key) {
  if (key == "." || key == "..") return false;
  return key.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void DataBank::RequirePlainFileName(const std::string& key) {
  if (!IsPlainFileName(key)) throw SaveDataError(Kind::InvalidKey, "DataBank: key is not a plain file name");
}

bool DataBank::IsEmpty() const { return Map().empty(); }

bool DataBank::ExistsKey(const std::string& key) const { return Map().count(key) != 0; }

void DataBank::Store(const std::string& key, std::nullptr_t) { Map()[key] = Entry{}; }

void DataBank::Clear() { Map().clear(); }

void DataBank::Remove(const std::string& key) { Map().erase(key); }

bool DataBank::Save(const std::string& key) {
  RequirePlainFileName(key);
  auto& map = Map();
  auto it = map.find(key);
  if (it == map.end() || !it->second.record) return false;
  std::string json;
  try {
    json = it->second.write(it->second.record.get());
  } catch (const nlohmann::json::exception& e) {
    throw SaveDataError(Kind::Corrupt, "DataBank: \"" + key + "\" cannot be written as JSON (" + e.what() + ")");
  }
  WriteRecord(key, json);
  return true;
}

void DataBank::SaveAll() {
  std::exception_ptr first;
  std::vector<std::string> keys;
  for (const auto& [key, entry] : Map()) keys.push_back(key);
  for (const std::string& key : keys) {
    try {
      Save(key);
    } catch (const SaveDataError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void DataBank::WriteRecord(const std::string& key, const std::string& json) {
  const Cryptor::Bytes bytes = Cryptor::Encrypt(Compressor::Compress(Compressor::Bytes(json.begin(), json.end())));

  const std::string dir = SavePath();
  EnsureDirectory(dir);
  const std::string file = dir + "/" + key + "." + kExtension;
  const std::string temp = file + ".tmp";

  Fd out{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)};
  if (out.fd < 0) ThrowIo("cannot create", temp, errno);
  try {
    WriteAll(out.fd, bytes.data(), bytes.size(), temp);
    if (::fsync(out.fd) != 0) ThrowIo("cannot flush", temp, errno);
    if (::close(out.Release()) != 0) ThrowIo("cannot close", temp, errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) ThrowIo("cannot replace", file, errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  SyncDirectory(dir);
}

std::optional<DataBank::Json> DataBank::ReadRecord(const std::string& key) {
  RequirePlainFileName(key);
  const std::string file = FilePath(key);

  // O_NONBLOCK: a FIFO planted under the name must not hang the game.
  Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (in.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowIo("cannot open", file, errno);
  }
  struct stat st;
  if (::fstat(in.fd, &st) != 0) ThrowIo("cannot inspect", file, errno);
  if (!S_ISREG(st.st_mode)) throw SaveDataError(Kind::Corrupt, "DataBank: " + file + " is not a regular file");
  if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes)
    throw SaveDataError(Kind::Corrupt, "DataBank: " + file + " is too large to be a save file");

  Cryptor::Bytes bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIo("cannot read", file, errno);
    }
    if (n == 0) break;  // shrank while we read it
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);

  // Cryptor and Compressor throw Corrupt with their own reason.
  const Compressor::Bytes plain = Compressor::Decompress(Cryptor::Decrypt(bytes), kMaxFileBytes);
  const std::string text(plain.begin(), plain.end());
  const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) throw SaveDataError(Kind::Corrupt, "DataBank: JSON nested too deeply");
    return true;
  };
  try {
    return Json::parse(text, depthGuard);
  } catch (const nlohmann::json::exception& e) {
    throw SaveDataError(Kind::Corrupt, "DataBank: \"" + key + "\" is not JSON (" + e.what() + ")");
  }
}

std::string DataBank::SetAside(const std::string& key) {
  RequirePlainFileName(key);
  const std::string dir = SavePath();
  const std::string file = dir + "/" + key + "." + kExtension;
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    ThrowIo("cannot inspect", file, errno);
  }
  for (int n = 1; n <= kMaxAsideFiles; ++n) {
    const std::string aside = file + ".corrupt-" + std::to_string(n);
    int err = 0;
    if (RenameNoReplace(file, aside, err)) {
      SyncDirectory(dir);
      return aside;
    }
    if (err != EEXIST) ThrowIo("cannot rename aside", file, err);
  }
  throw SaveDataError(Kind::Io, "DataBank: too many set-aside copies of " + file);
}
