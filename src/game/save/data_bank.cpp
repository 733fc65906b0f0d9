/*
 * Carries records between the bank's in-memory map and their files. Saving turns an entry into
 * JSON text, compresses that, encrypts the result and hands the bytes to the file writer; loading
 * runs the chain backwards and gives parsed JSON, which the header's templates turn into a record.
 * A second static map, keyed by file path, holds the text last read from or written to each file,
 * and it must be updated or dropped whenever a file changes. Keys are checked before a path is
 * built from them for reading, writing or renaming.
 */
#include "game/save/data_bank.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/platform/files.h"
#include "engine/platform/persistent_data.h"
#include "game/save/compressor.h"
#include "game/save/cryptor.h"

namespace {

const std::string kPath = "SaveData";
const std::string kExtension = "dat";
constexpr int kMaxJsonDepth = 32;  // records are flat; deep nesting is damage

using Kind = SaveDataError::Kind;

[[noreturn]] void ThrowIo(const engine::Files::Result& r) { throw SaveDataError(Kind::Io, "DataBank: " + r.why); }

// The JSON text known to be in each save file, and which version of the
// file holds it, so a record that did not change is not written again.
struct OnDisk {
  std::string json;
  engine::Files::Version version;
};

// A static inside the function is built on first use, so a call during another file's static
// initialisation still finds a constructed map.
std::map<std::string, OnDisk>& Known() {
  static std::map<std::string, OnDisk> known;
  return known;
}

// Call this after the read or write, when the version belongs to that text. Without a version the
// entry is dropped, and the next save writes the file.
void Remember(const std::string& file, std::string json) {
  engine::Files::Version v;
  if (engine::Files::GetVersion(file, v))
    Known()[file] = OnDisk{std::move(json), v};
  else
    Known().erase(file);
}

// A version that cannot be had counts as a mismatch: the cost is one extra write, not a lost one.
bool AlreadyOnDisk(const std::string& file, const std::string& json) {
  const auto it = Known().find(file);
  if (it == Known().end() || it->second.json != json) return false;
  engine::Files::Version v;
  return engine::Files::GetVersion(file, v) && v == it->second.version;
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
  // The length 3 is needed because the set ends in a NUL, where a constructor without a length
  // would stop. "a/b" is refused; "stage1" passes.
  return key.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void DataBank::RequirePlainFileName(const std::string& key) {
  if (!IsPlainFileName(key)) throw SaveDataError(Kind::InvalidKey, "DataBank: key is not a plain file name");
}

bool DataBank::IsEmpty() const { return Map().empty(); }

bool DataBank::ExistsKey(const std::string& key) const { return Map().count(key) != 0; }

// The key then exists with a null record, so ExistsKey is true while Save returns false and leaves
// the file alone.
void DataBank::Store(const std::string& key, std::nullptr_t) { Map()[key] = Entry{}; }

void DataBank::Clear() {
  Map().clear();
  Known().clear();
}

// What is known of the file stays, since the file has not changed: storing an equal record again
// still costs no write.
void DataBank::Remove(const std::string& key) { Map().erase(key); }

std::string DataBank::JsonOf(const std::string& key) {
  RequirePlainFileName(key);
  auto& map = Map();
  auto it = map.find(key);
  // Store sets `write` together with `record`, so this test also keeps a null function pointer
  // from being called. JSON text is never empty, which lets "" mean that there is no record.
  if (it == map.end() || !it->second.record) return {};
  try {
    return it->second.write(it->second.record.get());
  } catch (const nlohmann::json::exception& e) {
    throw SaveDataError(Kind::Corrupt, "DataBank: \"" + key + "\" cannot be written as JSON (" + e.what() + ")");
  }
}

bool DataBank::Save(const std::string& key) {
  std::string json = JsonOf(key);
  if (json.empty()) return false;
  WriteRecords({{key, std::move(json)}});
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

// All the JSON is made before the first write, so a refused key or a record that cannot be written
// throws with no file touched.
void DataBank::SaveBatch(const std::vector<std::string>& keys) {
  std::vector<std::pair<std::string, std::string>> records;
  records.reserve(keys.size());
  for (const std::string& key : keys) {
    std::string json = JsonOf(key);
    if (!json.empty()) records.emplace_back(key, std::move(json));
  }
  WriteRecords(records);
}

void DataBank::WriteRecords(const std::vector<std::pair<std::string, std::string>>& records) {
  // Nowhere to save (warned about once): the records live in memory.
  if (records.empty() || !engine::PersistentData::Saving()) return;
  const std::string dir = SavePath();
  struct Sealed {
    std::string file;
    const std::string* json;
    std::string bytes;
  };
  std::vector<Sealed> sealed;
  sealed.reserve(records.size());
  for (const auto& [key, json] : records) {
    // This must be the same string as FilePath gives, because ReadRecord and SetAside look up the
    // known text by it.
    std::string file = dir + "/" + key + "." + kExtension;
    if (AlreadyOnDisk(file, json)) continue;
    const Cryptor::Bytes bytes = Cryptor::Encrypt(Compressor::Compress(Compressor::Bytes(json.begin(), json.end())));
    sealed.push_back(Sealed{std::move(file), &json, std::string(bytes.begin(), bytes.end())});
  }
  if (sealed.empty()) return;
  std::vector<engine::Files::FileWrite> writes;
  writes.reserve(sealed.size());
  for (const Sealed& s : sealed) writes.push_back({s.file, s.bytes});
  if (engine::Files::Result r = engine::Files::WriteAll(writes); !r) {
    // Forgetting these texts makes the next save write the files again instead of relying on what
    // they held before the error.
    for (const Sealed& s : sealed) Known().erase(s.file);
    ThrowIo(r);
  }
  for (const Sealed& s : sealed) Remember(s.file, *s.json);
}

std::optional<DataBank::Json> DataBank::ReadRecord(const std::string& key) {
  RequirePlainFileName(key);
  const std::string file = FilePath(key);

  std::string raw;
  const engine::Files::Result read = engine::Files::Read(file, raw, kMaxFileBytes);
  switch (read.status) {
    case engine::Files::Status::Ok:
      break;
    case engine::Files::Status::Missing:
      Known().erase(file);
      return std::nullopt;
    case engine::Files::Status::NotRegular:
    case engine::Files::Status::TooLarge:
      throw SaveDataError(Kind::Corrupt, "DataBank: " + read.why);
    case engine::Files::Status::Failed:
      ThrowIo(read);
  }

  // Cryptor and Compressor throw Corrupt with their own reason.
  const Compressor::Bytes plain =
      Compressor::Decompress(Cryptor::Decrypt(Cryptor::Bytes(raw.begin(), raw.end())), kMaxFileBytes);
  std::string text(plain.begin(), plain.end());
  // A depth of 32 passes and 33 throws. SaveDataError is not a json exception, so it goes past the
  // catch below with its own message.
  const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) throw SaveDataError(Kind::Corrupt, "DataBank: JSON nested too deeply");
    return true;
  };
  try {
    Json json = Json::parse(text, depthGuard);
    // The file's own text is remembered, not a fresh dump. If it lacks a member that the record
    // writes, the texts differ and the next save writes the file.
    Remember(file, std::move(text));
    return json;
  } catch (const nlohmann::json::exception& e) {
    throw SaveDataError(Kind::Corrupt, "DataBank: \"" + key + "\" is not JSON (" + e.what() + ")");
  }
}

std::string DataBank::SetAside(const std::string& key) {
  RequirePlainFileName(key);
  const std::string file = FilePath(key);
  // Dropped before the rename, so the next save writes the file even if the rename fails.
  Known().erase(file);
  std::string aside;
  if (engine::Files::Result r = engine::Files::SetAside(file, ".corrupt", aside); !r) ThrowIo(r);
  return aside;
}
