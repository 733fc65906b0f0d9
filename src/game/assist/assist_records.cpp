#include "game/assist/assist_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/platform/persistent_data.h"
#include "game/stage/json_document.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

namespace fs = std::filesystem;

// Far beyond any real file: a bigger one is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

struct Records {
  std::string path;
  bool colourBlind = false;
  std::map<std::string, int> best;
};

Records& Cache() {
  static Records records;
  return records;
}

void Read(Records& r) {
  r.colourBlind = false;
  r.best.clear();
  std::error_code ec;
  if (!fs::exists(r.path, ec)) return;
  const auto size = fs::file_size(r.path, ec);
  if (ec || size > kMaxFileBytes) {
    DebugLog::WarningLog("Warning - AssistRecords::Read() - File is unreadable...");
    return;
  }
  std::string text, why;
  if (!json_io::ReadTextFile(r.path, text, why)) {
    DebugLog::WarningLog("Warning - AssistRecords::Read() - File is unreadable...");
    return;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    DebugLog::WarningLog("Warning - AssistRecords::Read() - File is broken...");
    return;
  }
  if (auto it = j.find("colourBlindPalette"); it != j.end() && it->is_boolean()) r.colourBlind = it->get<bool>();
  if (auto it = j.find("bestTaps"); it != j.end() && it->is_object())
    for (const auto& [key, value] : it->items())
      if (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < (1 << 30))
        r.best[key] = value.get<int>();
}

// The records of the current data directory.
Records& Current() {
  Records& r = Cache();
  const std::string path = AssistRecords::FilePath();
  if (r.path != path) {
    r.path = path;
    Read(r);
  }
  return r;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Write(const Records& r) {
  nlohmann::ordered_json j;
  j["colourBlindPalette"] = r.colourBlind;
  j["bestTaps"] = nlohmann::ordered_json::object();
  for (const auto& [key, taps] : r.best) j["bestTaps"][key] = taps;
  const std::string bytes = j.dump(2) + "\n";

  const fs::path file(r.path);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  const std::string temp = r.path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    DebugLog::WarningLog("Warning - AssistRecords::Write() - File cannot be created...");
    return false;
  }
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), r.path.c_str()) != 0) {
    DebugLog::WarningLog("Warning - AssistRecords::Write() - File cannot be written...");
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the directory is flushed too.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

std::string AssistRecords::FilePath() { return engine::PersistentData::Path() + "/SaveData/Assist.json"; }

bool AssistRecords::ColourBlindPalette() { return Current().colourBlind; }

bool AssistRecords::SetColourBlindPalette(bool enabled) {
  Records& r = Current();
  r.colourBlind = enabled;
  return Write(r);
}

int AssistRecords::BestTaps(const std::string& saveKey) {
  const Records& r = Current();
  const auto it = r.best.find(saveKey);
  return it == r.best.end() ? -1 : it->second;
}

bool AssistRecords::RecordTaps(const std::string& saveKey, int taps) {
  if (taps < 0) return false;
  Records& r = Current();
  const auto it = r.best.find(saveKey);
  if (it != r.best.end() && it->second <= taps) return false;
  r.best[saveKey] = taps;
  Write(r);
  return true;
}

void AssistRecords::ResetCacheForTesting() { Cache() = Records{}; }

}  // namespace Veltrane
