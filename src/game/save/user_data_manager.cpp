/*
 * Holds the player's settings and the stage records while the game runs, and keeps them in step
 * with the bank. Initialize comes first: it loads the settings, then one record for each distinct
 * stage key, and makes fresh records where loading fails. The manager and the bank share the same
 * record objects, so a change is made in place and its key is then saved at once. Save errors are
 * logged here and do not reach the game code.
 */
#include "game/save/user_data_manager.h"
#include "engine/core/startup_timer.h"

#include <cstdio>

#include "game/save/data_bank.h"
#include "game/save/save_error.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// Prefix("Warning", "Save") gives "Warning - UserDataManager::Save() - ".
std::string Prefix(const char* level, const char* method) {
  return std::string(level) + " - UserDataManager::" + method + "() - ";
}

void Warn(const char* method, const char* what) { DebugLog::WarningLog(Prefix("Warning", method) + what + "..."); }

// A key as it can be shown in a log line: quoted, control bytes escaped.
std::string Shown(const std::string& key) {
  std::string out = "\"";
  // The byte must be unsigned: as a negative char, anything from 0x80 up would pass the c < 0x20
  // test, and UTF-8 keys would be escaped. A newline comes out as \x0a and a quote as \x22, so a
  // key cannot break the log line or end its own quotes.
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The bank is a process-wide object and always there; the check keeps the
// game's rule that a missing collaborator is reported, not dereferenced.
DataBank* Bank(const char* method) {
  DataBank* bank = DataBank::Open();
  if (!bank) Warn(method, "DataBank instance is null");
  return bank;
}

}  // namespace

void UserDataManager::OnAwake() { SingletonBehaviour::OnAwake(); }

// ---------------------------------------------------------------- loading

bool UserDataManager::Initialize(const StageTable& table) {
  const engine::startup::Scope timed("saves");
  LoadUserData();
  if (!m_userData) {
    Warn("Initialize", "UserData is null");
    return false;
  }
  // Keys are gathered in table order, which decides the stage that counts as the first user of a
  // repeated key.
  std::vector<std::string> keys;
  for (const LevelData& level : table.level) {
    for (const auto& stage : level.stageData) {
      if (!stage) {
        Warn("Initialize", "Stage Data is null");
        continue;
      }
      // A stage whose file could not be loaded has no record to keep.
      if (!stage->Loaded()) continue;
      keys.push_back(stage->saveKey);
    }
  }
  LoadStageData(keys);
  // The flag is false in a fresh record, whether the file was missing or unreadable, and after
  // ResetUserData. A result of true therefore tells the caller that the first-start set-up has
  // just run; once the flag is saved and read back, later starts return false.
  if (!m_userData->existUserData) {
    SetupUserData();
    return true;
  }
  return false;
}

void UserDataManager::LoadUserData() {
  DataBank* bank = Bank("ExistUserData");
  if (!bank) return;
  bool usable = true;
  // False covers both a missing file and an unreadable one; `usable` tells whether a new file may
  // be written under the key.
  if (!LoadOrRecover<UserData>(*bank, m_kUserDataKey, "LoadUserData", usable)) {
    m_userData = std::make_shared<UserData>();
    if (usable) {
      StoreUserData(*bank, "LoadUserData");
    } else {
      bank->Remove(m_kUserDataKey);
      bank->Store(m_kUserDataKey, m_userData);
    }
    return;
  }
  // Load put the new object in the bank, and this takes a pointer to that same object, so later
  // changes through m_userData are what the bank writes.
  m_userData = bank->Get<UserData>(m_kUserDataKey);
}

void UserDataManager::SetupUserData() {
  if (!m_userData) {
    Warn("SetupUserData", "UserData is null");
    return;
  }
  m_userData->existUserData = true;
  DataBank* bank = Bank("SetupUserData");
  if (!bank) return;
  StoreUserData(*bank, "SetupUserData");
}

// Clears the old records first, so after a second call the map holds only the keys given now, and
// without a bank it is empty. Each key ends up with a loaded record or a fresh default one; a
// repeated key is skipped. For "s1", "s2", "s1" that makes two records and one warning, and both
// stages with "s1" then share one record.
void UserDataManager::LoadStageData(const std::vector<std::string>& keys) {
  m_stageInfo.clear();
  DataBank* bank = Bank("LoadStageData");
  if (!bank) return;
  // Records made for keys without a file are written together at the end:
  // a first start makes a hundred of them, and one batch costs two flushes.
  std::vector<std::string> created;
  for (const std::string& key : keys) {
    if (m_stageInfo.count(key)) {
      // One file cannot hold two stages; the first stage keeps the record.
      DebugLog::WarningLog(Prefix("Warning", "LoadStageData") + "Stage key " + Shown(key) +
                           " is used by more than one stage...");
      continue;
    }
    bool usable = true;
    if (LoadOrRecover<StageInfo>(*bank, key, "LoadStageData", usable)) {
      if (auto record = bank->Get<StageInfo>(key))
        m_stageInfo.emplace(key, std::move(record));
      else
        Warn("LoadStageData", "User Data is null");
      continue;
    }
    // An empty key only earns a warning; it is stored and saved like the others.
    if (key.empty()) Warn("LoadStageData", "Stage key is null");
    auto record = std::make_shared<StageInfo>();
    // The map and the bank get the same object, so a change made through m_stageInfo is seen by
    // the bank's next save of the key.
    m_stageInfo.emplace(key, record);
    bank->Remove(key);
    bank->Store(key, record);
    // A key that is no plain file name must stay out of the batch: SaveBatch throws on it before
    // writing, and the other new records would go unwritten too.
    if (usable) created.push_back(key);
  }
  try {
    // When every stage had its file the list is empty, and the bank returns without touching the
    // disk.
    bank->SaveBatch(created);
  } catch (const SaveDataError& e) {
    // After an error none of the new files exists, but the records stay in the map and in the
    // bank, so a later change to a stage tries again to write that one.
    DebugLog::ErrorLog(Prefix("Error", "CreateStageSaveData") + "Cannot write " + std::to_string(created.size()) +
                       " new stage records (" + e.what() + ")...");
  }
}

// Has three outcomes. True means the record is in the bank. False with `usable` true means that no
// file is in the way: it was missing, which is not logged, or it has been moved aside. False with
// `usable` false means that the key cannot name a file or that the move failed. Only SaveDataError
// is caught; other exceptions pass through.
template <class T>
bool UserDataManager::LoadOrRecover(DataBank& bank, const std::string& key, const char* method, bool& usable) {
  usable = true;
  try {
    return bank.Load<T>(key);
  } catch (const SaveDataError& e) {
    ReportUnreadable(bank, key, method, e, usable);
    return false;
  }
}

// Expects `usable` to be true on entry and only ever lowers it.
void UserDataManager::ReportUnreadable(DataBank& bank, const std::string& key, const char* method,
                                       const SaveDataError& error, bool& usable) {
  const std::string head = Prefix("Error", method) + "Save data " + Shown(key);
  // Tested first because SetAside would refuse the same key with the same error.
  if (error.kind() == SaveDataError::Kind::InvalidKey) {
    DebugLog::ErrorLog(head + " has a key that is not a plain file name; it is kept in memory only...");
    usable = false;
    return;
  }
  try {
    // The rename frees the key's path, so the caller can write a fresh record there while the old
    // bytes survive under the new name.
    const std::string aside = bank.SetAside(key);
    DebugLog::ErrorLog(head + " cannot be read (" + error.what() + "); moved to " + aside + ", starting afresh...");
  } catch (const SaveDataError& e) {
    // The bytes stay where they are; writing a fresh record over them would
    // lose them, so this run keeps the fresh record in memory.
    DebugLog::ErrorLog(head + " cannot be read (" + error.what() + ") nor moved aside (" + e.what() +
                       "); it is kept in memory only...");
    usable = false;
  }
}

// ---------------------------------------------------------------- writing

void UserDataManager::WriteKey(DataBank& bank, const std::string& key, const char* method) {
  // After a failed write the changed record stays in memory and the game goes on; the next save of
  // the key tries again. A false result from Save, meaning a null entry, is not reported.
  try {
    bank.Save(key);
  } catch (const SaveDataError& e) {
    DebugLog::ErrorLog(Prefix("Error", method) + "Cannot write save data " + Shown(key) + " (" + e.what() + ")...");
  }
}

// Puts m_userData in the bank under its key and saves it. If no field has changed since the file
// was last read or written, the bank finds equal text and skips the write.
void UserDataManager::StoreUserData(DataBank& bank, const char* method) {
  bank.Remove(m_kUserDataKey);
  bank.Store(m_kUserDataKey, m_userData);
  WriteKey(bank, m_kUserDataKey, method);
}

// Changes the bank and the file but not m_stageInfo, so GetStageInfo does not find the record
// through this call alone.
void UserDataManager::CreateStageSaveData(const std::string& key, std::shared_ptr<StageInfo> stageData) {
  DataBank* bank = Bank("Save");
  if (!bank) return;
  bank->Remove(key);
  bank->Store(key, std::move(stageData));
  WriteKey(*bank, key, "CreateStageSaveData");
}

void UserDataManager::Save(const std::string& key, std::shared_ptr<StageInfo> value) {
  DataBank* bank = Bank("Save");
  if (!bank) return;
  // A null value empties the bank's entry; the save then writes nothing and the old file stays.
  bank->Store(key, std::move(value));
  WriteKey(*bank, key, "Save");
}

// ---------------------------------------------------------------- records

bool UserDataManager::ContainStageSaveKey(const std::string& key) const { return m_stageInfo.count(key) != 0; }

void UserDataManager::AddStageInfo(const std::string& key) {
  if (m_stageInfo.count(key)) {
    DebugLog::WarningLog(Prefix("Warning", "AddStageInfo") + "Stage key " + Shown(key) + " is already added...");
    return;
  }
  // The new record is in memory only, with the stage locked. It reaches the bank and a file when
  // ChangeStage first saves it.
  m_stageInfo.emplace(key, std::make_shared<StageInfo>());
  DebugLog::Log("Success!! - Add Stage Info");
}

std::shared_ptr<StageInfo> UserDataManager::GetStageInfo(const std::string& key) const {
  auto it = m_stageInfo.find(key);
  if (it == m_stageInfo.end()) {
    Warn("GetStageInfo", "Stage Info is null");
    return nullptr;
  }
  // This is the live record, not a copy: a change to it shows everywhere at once but is not
  // written until the key is saved.
  return it->second;
}

// The common path of the flag methods below: find the stage's record, apply `change` to it in
// place, then save it. UnlockStage, for example, sets isLock to false and the file follows in the
// same call. The stage must already have a record from LoadStageData or AddStageInfo; otherwise
// there is a warning and nothing changes. `method` only names the caller in the log.
void UserDataManager::ChangeStage(const char* method, const StageData* stageData, StageChange change) {
  UserDataManager* self = Instance();
  if (!self) {
    Warn(method, "UserDataManager Instance is null");
    return;
  }
  if (!stageData) {
    Warn(method, "Stage Data is null");
    return;
  }
  auto it = self->m_stageInfo.find(stageData->saveKey);
  if (it == self->m_stageInfo.end() || !it->second) {
    Warn(method, "Stage Info is null");
    return;
  }
  change(*it->second);
  self->Save(stageData->saveKey, it->second);
}

void UserDataManager::MarkedPlayFlag(const StageData* s) {
  ChangeStage("MarkedPlayFlag", s, [](StageInfo& r) { r.isPlay = true; });
}
void UserDataManager::MarkedClearFlag(const StageData* s) {
  ChangeStage("MarkedClearFlag", s, [](StageInfo& r) { r.isClear = true; });
}
void UserDataManager::UnlockStage(const StageData* s) {
  ChangeStage("UnlockStage", s, [](StageInfo& r) { r.isLock = false; });
}
void UserDataManager::MarkedHeartConfettiFlag(const StageData* s) {
  ChangeStage("MarkedHeartConfettiFlag", s, [](StageInfo& r) { r.haveHeartConfetti = true; });
}
void UserDataManager::MarkedStarConfettiFlag(const StageData* s) {
  ChangeStage("MarkedStarConfettiFlag", s, [](StageInfo& r) { r.haveStarConfetti = true; });
}
void UserDataManager::MarkedLightningConfettiFlag(const StageData* s) {
  ChangeStage("MarkedLightningConfettiFlag", s, [](StageInfo& r) { r.haveLightningConfetti = true; });
}
void UserDataManager::ResetRecord(const StageData* s) {
  // Assigning defaults into the existing object, not swapping in a new one, keeps pointers handed
  // out by GetStageInfo valid and up to date. The stage becomes locked again.
  ChangeStage("ResetRecord", s, [](StageInfo& r) { r = StageInfo{}; });
}

// ---------------------------------------------------------------- settings

void UserDataManager::ResetUserData() {
  UserDataManager* self = Instance();
  if (!self) {
    Warn("ResetUserData", "UserDataManager Instance is null");
    return;
  }
  if (!self->m_userData) {
    Warn("ResetUserData", "UserData is null");
    return;
  }
  // Only this flag is cleared; the sound, camera and vibration settings keep their values. Once
  // saved, it makes the next Initialize run the set-up again.
  self->m_userData->existUserData = false;
  DataBank* bank = Bank("ResetUserData");
  if (!bank) return;
  self->StoreUserData(*bank, "ResetUserData");
}

// `field` is a pointer to a UserData member, so one function serves every setting. `fallback` is
// the answer while there is no manager or no loaded record.
bool UserDataManager::GetSetting(const char* method, SettingField field, bool fallback) {
  UserDataManager* self = Instance();
  if (!self) {
    Warn(method, "UserDataManager Instance is null");
    return fallback;
  }
  if (!self->m_userData) {
    Warn(method, "UserData is null");
    return fallback;
  }
  return (*self->m_userData).*field;
}

// Each call goes through to the bank at once, so there is no separate apply step. Setting a value
// that the file already holds costs no write.
void UserDataManager::SetSetting(const char* method, SettingField field, bool enabled) {
  UserDataManager* self = Instance();
  if (!self) {
    Warn(method, "UserDataManager Instance is null");
    return;
  }
  if (!self->m_userData) {
    Warn(method, "UserData is null");
    return;
  }
  (*self->m_userData).*field = enabled;
  DataBank* bank = Bank(method);
  if (!bank) return;
  self->StoreUserData(*bank, method);
}

// Without loaded data, sound and music count as on and the camera axes as not reversed.
bool UserDataManager::IsPlaySE() { return GetSetting("IsPlaySE", &UserData::isPlaySE, true); }
bool UserDataManager::IsPlayBGM() { return GetSetting("IsPlayBGM", &UserData::isPlayBGM, true); }
bool UserDataManager::IsCameraXReverse() { return GetSetting("IsCameraXReverse", &UserData::isCameraXReverse, false); }
bool UserDataManager::IsCameraYReverse() { return GetSetting("IsCameraYReverse", &UserData::isCameraYReverse, false); }
bool UserDataManager::IsVibrationEnabled() {
  return GetSetting("IsVibrationEnabled", &UserData::isVibrationEnabled, false);
}

// The setters change and save the stored flag and do nothing else; whoever plays the sound has to
// read it.
void UserDataManager::SetPlaySEEnabled(bool e) { SetSetting("SetPlaySEEnabled", &UserData::isPlaySE, e); }
void UserDataManager::SetPlayBGMEnabled(bool e) { SetSetting("SetPlayBGMEnabled", &UserData::isPlayBGM, e); }
void UserDataManager::SetCameraXReverseEnabled(bool e) {
  SetSetting("SetCameraXReverseEnabled", &UserData::isCameraXReverse, e);
}
void UserDataManager::SetCameraYReverseEnabled(bool e) {
  SetSetting("SetCameraYReverseEnabled", &UserData::isCameraYReverse, e);
}
void UserDataManager::SetVibrationEnabled(bool e) {
  SetSetting("SetVibrationEnabled", &UserData::isVibrationEnabled, e);
}

}  // namespace Veltrane
