/*
 * Keeps one in-memory copy of the records file and serves every query from it. Each access goes
 * through Current, which rereads the file when the data path has changed; setters alter the copy
 * first and then write the whole file out. Reading tolerates missing or odd content by falling
 * back to defaults.
 */
#include "game/assist/assist_records.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/platform/files.h"
#include "engine/platform/persistent_data.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// Far beyond any real file: a bigger one is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// The path tells which file the other fields were read from and so serves as the cache's key.
struct Records {
  std::string path;
  bool colourBlind = false;
  std::map<std::string, int> best;
};

Records& Cache() {
  static Records records;
  return records;
}

// A file that cannot be ours is moved aside like a damaged save, so the
// palette setting and the best taps in it are never silently lost.
void SetAside(const Records& r, const std::string& why) {
  std::string aside;
  const engine::Files::Result moved = engine::Files::SetAside(r.path, ".corrupt", aside);
  if (moved)
    DebugLog::ErrorLog("Error - AssistRecords::Read() - " + why + "; moved to " + aside + ", starting afresh...");
  else
    DebugLog::ErrorLog("Error - AssistRecords::Read() - " + why + "; cannot move it aside (" + moved.why + ")...");
}

void Read(Records& r) {
  // Defaults come first, so every early return below leaves empty records rather than those of the
  // previous directory.
  r.colourBlind = false;
  r.best.clear();
  std::string text;
  const engine::Files::Result read = engine::Files::Read(r.path, text, kMaxFileBytes);
  // Normal before anything has been saved, so it is not logged.
  if (read.status == engine::Files::Status::Missing) return;
  if (read.status == engine::Files::Status::Failed) {
    // Unreadable for now (permissions, I/O), not known to be damaged.
    DebugLog::WarningLog("Warning - AssistRecords::Read() - " + read.why + "...");
    return;
  }
  if (!read) return SetAside(r, read.why);
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // line tests.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return SetAside(r, r.path + ": it is not a JSON record");
  if (auto it = j.find("colourBlindPalette"); it != j.end() && it->is_boolean()) r.colourBlind = it->get<bool>();
  // Entries are judged one by one, so a bad value drops only its own stage. The range is checked
  // as long long before narrowing to int: 1073741823 is kept, 1073741824 is not.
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
    // Set before reading, because Read and SetAside take the path from the record.
    r.path = path;
    Read(r);
  }
  return r;
}

bool Write(const Records& r) {
  // With saving turned off nothing reaches the disk, but the change stays in memory for this run.
  if (!engine::PersistentData::Saving()) return false;
  // The ordered type keeps the keys in the sequence they are added here, and the map supplies the
  // stages sorted.
  nlohmann::ordered_json j;
  j["colourBlindPalette"] = r.colourBlind;
  j["bestTaps"] = nlohmann::ordered_json::object();
  for (const auto& [key, taps] : r.best) j["bestTaps"][key] = taps;
  const engine::Files::Result written = engine::Files::Write(r.path, j.dump(2) + "\n");
  if (!written) DebugLog::WarningLog("Warning - AssistRecords::Write() - " + written.why + "...");
  return written.ok();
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

// With a best of 5, another 5 changes nothing and answers false; a 4 is stored and answers true.
// The answer concerns the record in memory, not whether the write succeeded.
bool AssistRecords::RecordTaps(const std::string& saveKey, int taps) {
  if (taps < 0) return false;
  Records& r = Current();
  const auto it = r.best.find(saveKey);
  if (it != r.best.end() && it->second <= taps) return false;
  r.best[saveKey] = taps;
  Write(r);
  return true;
}

// The emptied path matches no real file path, which is what makes Current read again.
void AssistRecords::ResetCacheForTesting() { Cache() = Records{}; }

}  // namespace Veltrane
