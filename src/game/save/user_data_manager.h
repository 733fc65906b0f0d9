// Holds the player's settings and the progress record of every stage for the
// whole run, and writes each change to the save bank before returning. One
// process-wide instance, reached through Instance() (created on first use,
// survives scene loads). The menu calls Initialize with the stage table on
// each of its starts; the rest of the game uses the static operations.
//
// The records here are the bank's own objects (shared_ptr), changed in place
// and then saved. A save file that cannot be read does not stop the game:
// the error is logged with its key, the file is renamed aside (never deleted)
// and that key starts over with a fresh record. Write failures are logged as
// errors; the game goes on with what it holds in memory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/save/save_records.h"
#include "game/stage/stage_data.h"
#include "game/util/singleton_behaviour.h"

class DataBank;
class SaveDataError;

namespace Veltrane {

class UserDataManager : public Utillity::SingletonBehaviour<UserDataManager> {
  ENGINE_COMPONENT(UserDataManager)

 public:
  UserDataManager() = default;

  // Loads the settings and one record per saveKey of the table (levels in
  // order, stages in order), creating and saving a locked record for every
  // key without a file. True when this call ran the first-start set-up.
  bool Initialize(const StageTable& table);
  void CreateStageSaveData(const std::string& key, std::shared_ptr<StageInfo> stageData);
  void Save(const std::string& key, std::shared_ptr<StageInfo> value);
  bool ContainStageSaveKey(const std::string& key) const;
  // Adds a locked record under `key` without saving it. A key already held
  // keeps its record.
  void AddStageInfo(const std::string& key);
  // The record of `key`; null, with a warning, for a key Initialize did not
  // load.
  std::shared_ptr<StageInfo> GetStageInfo(const std::string& key) const;

  // Stage records. Each changes the stage's record and saves it (the bank
  // skips the write when the file already says the same); a stage whose
  // key was not loaded is warned about and left alone.
  static void MarkedPlayFlag(const StageData* stageData);
  static void MarkedClearFlag(const StageData* stageData);
  static void MarkedHeartConfettiFlag(const StageData* stageData);
  static void MarkedStarConfettiFlag(const StageData* stageData);
  static void MarkedLightningConfettiFlag(const StageData* stageData);
  static void UnlockStage(const StageData* stageData);
  static void ResetRecord(const StageData* stageData);
  static void MarkedPlayFlag(const std::shared_ptr<StageData>& s) { MarkedPlayFlag(s.get()); }
  static void MarkedClearFlag(const std::shared_ptr<StageData>& s) { MarkedClearFlag(s.get()); }
  static void MarkedHeartConfettiFlag(const std::shared_ptr<StageData>& s) { MarkedHeartConfettiFlag(s.get()); }
  static void MarkedStarConfettiFlag(const std::shared_ptr<StageData>& s) { MarkedStarConfettiFlag(s.get()); }
  static void MarkedLightningConfettiFlag(const std::shared_ptr<StageData>& s) { MarkedLightningConfettiFlag(s.get()); }
  static void UnlockStage(const std::shared_ptr<StageData>& s) { UnlockStage(s.get()); }
  static void ResetRecord(const std::shared_ptr<StageData>& s) { ResetRecord(s.get()); }

  // Clears existUserData only, so the next Initialize runs the first-start
  // set-up again.
  static void ResetUserData();

  // Settings. Without an instance, or before Initialize has loaded the
  // settings, the getters warn and answer their fallback (true for sound
  // effects and music, false for the rest) and the setters warn and do
  // nothing.
  static bool IsPlaySE();
  static bool IsPlayBGM();
  static bool IsCameraXReverse();
  static bool IsCameraYReverse();
  static bool IsVibrationEnabled();
  static void SetPlaySEEnabled(bool enabled);
  static void SetPlayBGMEnabled(bool enabled);
  static void SetCameraXReverseEnabled(bool enabled);
  static void SetCameraYReverseEnabled(bool enabled);
  static void SetVibrationEnabled(bool enabled);

 protected:
  void OnAwake() override;

 private:
  void LoadUserData();
  void SetupUserData();
  void LoadStageData(const std::vector<std::string>& keys);

  // Load<T>(key) that never throws: an unreadable file is logged and set
  // aside. `usable` is false when the key must not be written (refused key,
  // or a file that could not be moved out of the way).
  template <class T>
  bool LoadOrRecover(DataBank& bank, const std::string& key, const char* method, bool& usable);
  void ReportUnreadable(DataBank& bank, const std::string& key, const char* method, const SaveDataError& error,
                        bool& usable);
  // bank.Save(key), logging instead of throwing.
  static void WriteKey(DataBank& bank, const std::string& key, const char* method);
  // Remove, Store and Save of the settings record.
  void StoreUserData(DataBank& bank, const char* method);

  using StageChange = void (*)(StageInfo&);
  static void ChangeStage(const char* method, const StageData* stageData, StageChange change);
  using SettingField = bool UserData::*;
  static bool GetSetting(const char* method, SettingField field, bool fallback);
  static void SetSetting(const char* method, SettingField field, bool enabled);

  std::shared_ptr<UserData> m_userData;
  inline static const std::string m_kUserDataKey = "UserData";
  std::map<std::string, std::shared_ptr<StageInfo>> m_stageInfo;
};

}  // namespace Veltrane
