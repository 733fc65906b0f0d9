// The game's only persistent store: an in-memory map from string keys to
// records, each of which can be written to (and read from) a file of its own,
// <persistent-data>/SaveData/<key>.dat, holding AES-256-CBC(GZip(compact
// JSON)). The user data manager is its one client. All state is static and
// process-wide; Open() hands out the single instance.
//
// Records are shared, not copied: Store keeps the caller's shared_ptr and Get
// returns it, so a client changes a record in place and then calls Save.
// A record type needs nlohmann-json to_json/from_json for ordered_json.
//
// Failures are thrown, never logged or swallowed: every file operation
// throws SaveDataError (save_error.h) and the caller decides. In particular:
//   - Save and Load refuse a key that is not a plain file name (a '/' or
//     '\\', a NUL, "." or "..") with Kind::InvalidKey; nothing is touched.
//     The empty key is a plain name and lives in ".dat".
//   - Load throws Kind::Corrupt when the file exists but does not decipher,
//     decompress or parse as the record, and Kind::Io when it cannot be read.
//   - Get throws Kind::WrongType when the entry holds another record type.
// Save never leaves a torn file: it goes through the durable writer
// (engine/platform/files.h), so after a crash the file holds either the old
// or the new record. A record whose JSON is already the text of its file
// (as last read or written, and the file not replaced since) is not written
// again: the file would say the same, and each write costs two flushes.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save/save_error.h"

class DataBank {
 public:
  static DataBank* Open();
  // <persistent-data>/SaveData, resolved on each call so that the data
  // directory can be pointed elsewhere (tests, --data-dir) at any time.
  static std::string SavePath();
  // The file that holds `key`; no check of the key.
  static std::string FilePath(const std::string& key);
  // Whether `key` can be used as a file name in SavePath().
  static bool IsPlainFileName(const std::string& key);

  bool IsEmpty() const;
  bool ExistsKey(const std::string& key) const;
  template <class T>
  void Store(const std::string& key, std::shared_ptr<T> obj);
  void Store(const std::string& key, std::nullptr_t);
  void Clear();
  void Remove(const std::string& key);
  // The entry as a T; null when the key is absent or its entry is null.
  template <class T>
  std::shared_ptr<T> Get(const std::string& key) const;

  // Writes the entry of `key` to its file. False, with nothing written, when
  // the key is absent or its entry is null (an empty record must never
  // replace a good file). True also when the file already held the record,
  // and when there is no folder to save in (PersistentData::Saving() is
  // false: the game plays on from memory, and has said so).
  bool Save(const std::string& key);
  // Save of each of `keys` as one batch: one flush for all their data and
  // one for the folder. Absent or null entries are skipped. On an error
  // (thrown) none of the batch's files has changed.
  void SaveBatch(const std::vector<std::string>& keys);
  // Save of every key in key order. Every key is attempted; the first error
  // is thrown once all have been tried.
  void SaveAll();
  // Reads the file of `key` as a new T and stores it under `key`. False, with
  // the map unchanged, when there is no such file; the map is also unchanged
  // when it throws.
  template <class T>
  bool Load(const std::string& key);

  // Renames an unreadable file aside as "<key>.dat.corrupt-<n>" (the lowest
  // free n, never overwriting) so the key can start afresh while the old
  // bytes stay on disk. Returns the new path, or "" when there was no file.
  std::string SetAside(const std::string& key);

  // Files and their content are bounded: anything larger is damage.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

 private:
  using Json = nlohmann::ordered_json;
  struct Entry {
    std::shared_ptr<void> record;
    std::type_index type = typeid(void);
    std::string (*write)(const void*) = nullptr;
  };

  DataBank() = default;
  static std::map<std::string, Entry>& Map();
  static void RequirePlainFileName(const std::string& key);
  // The parsed JSON of the key's file, or nothing when there is no file.
  static std::optional<Json> ReadRecord(const std::string& key);
  // The JSON of the entry of `key`; empty when absent or null.
  static std::string JsonOf(const std::string& key);
  static void WriteRecords(const std::vector<std::pair<std::string, std::string>>& records);

  template <class T>
  static std::string WriteJson(const void* record) {
    Json j = *static_cast<const T*>(record);
    return j.dump();
  }
};

template <class T>
void DataBank::Store(const std::string& key, std::shared_ptr<T> obj) {
  Entry e;
  if (obj) {
    e.type = typeid(T);
    e.write = &WriteJson<T>;
    e.record = std::move(obj);
  }
  Map()[key] = std::move(e);
}

template <class T>
std::shared_ptr<T> DataBank::Get(const std::string& key) const {
  auto& map = Map();
  auto it = map.find(key);
  if (it == map.end() || !it->second.record) return nullptr;
  if (it->second.type != typeid(T))
    throw SaveDataError(SaveDataError::Kind::WrongType, "DataBank: entry \"" + key + "\" holds another record type");
  return std::static_pointer_cast<T>(it->second.record);
}

template <class T>
bool DataBank::Load(const std::string& key) {
  std::optional<Json> json = ReadRecord(key);
  if (!json) return false;
  auto record = std::make_shared<T>();
  try {
    json->get_to(*record);
  } catch (const nlohmann::json::exception& e) {
    throw SaveDataError(SaveDataError::Kind::Corrupt,
                        "DataBank: \"" + key + "\" is not a valid record (" + e.what() + ")");
  }
  Store(key, std::move(record));
  return true;
}
