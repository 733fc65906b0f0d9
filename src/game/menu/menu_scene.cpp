/*
 * Runs the menu: start-up prepares the records and panels, then the panel handlers switch one
 * object off and another on, with a forward or backward sound. No variable holds the current
 * panel; the objects' active flags are the only trace of it, which is why OnBackKey asks them in
 * turn. A new handler must therefore switch off the panel it leaves. Stage records are reached
 * through UserDataManager, and the stage table gives the order in which they are walked for
 * unlocking and for the debug operations.
 */
#include "game/menu/menu_scene.h"

#include "engine/core/time.h"
#include "engine/platform/open_url.h"
#include "game/audio/sound_manager.h"
#include "game/menu/setting_window.h"
#include "game/save/user_data_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void MenuScene::SetSettingWindow(SettingWindow* window) { m_settingWindow = window; }
SettingWindow* MenuScene::settingWindow() const { return m_settingWindow.Get(); }

void MenuScene::OnStart() {
  engine::Time::SetVSyncCount(0);
  engine::Time::SetTargetFrameRate(60);
  // A missing table costs only the save data and the unlocking; the panels, settings and sound
  // below are still set up.
  if (!m_stageDataTable) {
    DebugLog::WarningLog("Warning - MenuScene::OnStart() - Stage Data Table is null...");
  } else if (UserDataManager* udm = UserDataManager::Instance()) {
    udm->Initialize(*m_stageDataTable);
  }
  // Must follow Initialize, because the unlock rule reads the clear flags of the loaded records.
  UnlockStage();

  SetTopObjectActive(true);
  SetStageListActive(false);
  SetLevelListActive(false);
  SetSettingWindowActive(false);
  SetCreditObjectActive(false);

  // The window has just been hidden, so its Setup runs on an inactive object.
  SetupSettingWindow();
  // Music starts only if the saved setting allows it. The sound effect setting is handed to
  // SoundManager once here, so the PlaySE calls in this class need no check of their own.
  if (UserDataManager::IsPlayBGM()) PlayBGM();
  SoundManager::SetPlaySEEnabled(UserDataManager::IsPlaySE());
}

// --- panels ------------------------------------------------------------------

void MenuScene::SetObjectActive(const engine::Ref<engine::GameObject>& obj, bool enabled) {
  if (engine::GameObject* go = obj.Get()) go->SetActive(enabled);
}

// An unset reference counts as not shown, so OnBackKey passes over a panel the scene does not
// have.
bool MenuScene::IsShown(const engine::Ref<engine::GameObject>& obj) {
  const engine::GameObject* go = obj.Get();
  return go && go->activeSelf();
}

void MenuScene::SetSettingWindowActive(bool enabled) {
  SettingWindow* window = m_settingWindow.Get();
  if (!window) {
    DebugLog::WarningLog("Warning - ManuScene::SetSettingWindow() - SettingWindow is null...");
    return;
  }
  window->gameObject()->SetActive(enabled);
}

void MenuScene::SetupSettingWindow() {
  SettingWindow* window = m_settingWindow.Get();
  if (!window) {
    DebugLog::WarningLog("Warning - ManuScene::SetupSettingWindow() - SettingWindow is null...");
    return;
  }
  window->Setup();
}

void MenuScene::SetDebugWindowActive(bool enabled) {
  engine::GameObject* window = m_debugWindow.Get();
  if (!window) {
    DebugLog::WarningLog("Warning - MenuScene::ShowDebugWindow() - Debug Window is null...");
    return;
  }
  window->SetActive(enabled);
}

void MenuScene::OnTapShowLevelList() {
  SetTopObjectActive(false);
  SetLevelListActive(true);
  PlayNextSE();
}

// Going back undoes OnTapShowLevelList; the stage list needs no attention, since it is shown only
// after the level list has been hidden.
void MenuScene::OnTapHideLevelList() {
  SetTopObjectActive(true);
  SetLevelListActive(false);
  PlayPrevSE();
}

void MenuScene::OnTapHideStageList() {
  SetLevelListActive(true);
  SetStageListActive(false);
  PlayPrevSE();
}

void MenuScene::OnTapOpenSettingWindowButton() {
  SetTopObjectActive(false);
  SetSettingWindowActive(true);
  PlayNextSE();
}

void MenuScene::OnTapCloseSettingWindowButton() {
  SetSettingWindowActive(false);
  SetTopObjectActive(true);
  PlayPrevSE();
}

void MenuScene::OnTapOpenCreditButton() {
  PlayNextSE();
  SetCreditObjectActive(true);
  SetSettingWindowActive(false);
}

// Credits are opened from the settings window and return there, not to the top panel.
void MenuScene::OnTapCloseCreditButton() {
  PlayPrevSE();
  SetCreditObjectActive(false);
  SetSettingWindowActive(true);
}

void MenuScene::OnTapOpenPrivacyPolicyButton() {
  PlayNextSE();
  OpenPage(PrivacyPolicyURL());
}

void MenuScene::OnTapOpenTermsOfService() {
  PlayNextSE();
  OpenPage(TermsOfServiceURL());
}

void MenuScene::OpenPage(const std::string& url) const {
  // The host is tested rather than the url, because the url already has the page's path appended
  // and is not empty even without a host.
  if (m_webHost.empty()) {
    DebugLog::WarningLog("Warning - MenuScene::OpenURL() - Web Host is null...");
    return;
  }
  engine::Application::OpenURL(url);
}

void MenuScene::OnTapShowDebugWindow() { SetDebugWindowActive(true); }
void MenuScene::OnTapHideDebugWindow() { SetDebugWindowActive(false); }
void MenuScene::OnTapDebugResetStageLock() { ResetStageLock(); }
void MenuScene::OnTapDebugUnlockAllStage() { UnlockAllStage(); }
void MenuScene::OnTapDebugResetStagePlay() { ResetStagePlay(); }

void MenuScene::OnBackKey() {
  // A panel change during the fade would show on a scene that is already being left.
  if (currentSceneSystemSequence() == FADEOUT) return;
  // The debug window can lie over another panel, so it is asked first and closes without moving
  // the panel below. The other branches call the handlers of the panels' own back buttons, sound
  // included. From the credits, one press leads to the settings window and a second to the top
  // panel.
  if (IsShown(m_debugWindow)) {
    OnTapHideDebugWindow();
  } else if (IsShown(m_creditObject)) {
    OnTapCloseCreditButton();
  } else if (const SettingWindow* window = m_settingWindow.Get(); window && window->gameObject()->activeSelf()) {
    OnTapCloseSettingWindowButton();
  } else if (IsShown(m_stageList)) {
    OnTapHideStageList();
  } else if (IsShown(m_levelList)) {
    OnTapHideLevelList();
  }
}

// --- sound and scene change --------------------------------------------------

void MenuScene::PlayNextSE() { SoundManager::PlaySE(m_nextSE, nullptr, false, 0.f, 1.f); }
void MenuScene::PlayPrevSE() { SoundManager::PlaySE(m_prevSE, nullptr, false, 0.f, 1.f); }
void MenuScene::PlayBGM() { SoundManager::PlayBGM(m_bgm, true, 0.f, true); }
void MenuScene::StopBGM() { SoundManager::StopBGM(); }
void MenuScene::RequestStartGameScene() { RequestChangeScene(GAME); }

// --- stage records -----------------------------------------------------------

void MenuScene::UnlockStage() {
  if (!m_stageDataTable) return;
  // Declared outside both loops, so the chain runs on across levels: the first stage of a level
  // waits for the last loaded stage of the level before it.
  const StageData* previous = nullptr;
  for (const LevelData& level : m_stageDataTable->level) {
    for (const auto& stage : level.stageData) {
      // A stage that could not be loaded is stepped over: never opened,
      // and never in the way of the stages after it.
      if (!stage || !stage->Loaded()) continue;
      // With stages A, B and C and only A cleared, A opens as the first, B opens because A is
      // cleared, and C is left alone. The rule only opens stages; it locks none again.
      if (!previous || IsClearedStage(previous->saveKey)) UserDataManager::UnlockStage(stage);
      previous = stage.get();
    }
  }
}

bool MenuScene::IsClearedStage(const std::string& key) const {
  const UserDataManager* udm = UserDataManager::Instance();
  if (!udm) {
    DebugLog::WarningLog("Warning - MenuScene::IsCleared() - User Data Instance is null...");
    return false;
  }
  // An unknown key and a null record both end as not cleared, which leaves the following stage
  // unopened.
  const auto record = udm->ContainStageSaveKey(key) ? udm->GetStageInfo(key) : nullptr;
  if (!record) {
    DebugLog::WarningLog("Warning - MenuScene::IsCleared() - Stage Info is null...");
    return false;
  }
  return record->isClear;
}

void MenuScene::ResetStageLock() {
  if (!m_stageDataTable) {
    DebugLog::WarningLog("Warning - MenuScene::ResetStageLock() - Stage Data Table is null...");
    return;
  }
  // Kept as a walk that changes nothing: the button is there for a reset
  // rule that was never decided on.
  for (const LevelData& level : m_stageDataTable->level)
    for (const auto& stage : level.stageData) (void)stage;
}

// Sets the unlocked, cleared and played marks for the whole table. Level buttons already built
// keep their look, as the level list reads the records only while building.
void MenuScene::UnlockAllStage() {
  if (!m_stageDataTable) return;
  for (const LevelData& level : m_stageDataTable->level) {
    for (const auto& stage : level.stageData) {
      UserDataManager::UnlockStage(stage);
      UserDataManager::MarkedClearFlag(stage);
      UserDataManager::MarkedPlayFlag(stage);
    }
  }
}

void MenuScene::ResetStagePlay() {
  if (!m_stageDataTable) {
    DebugLog::WarningLog("Warning - MenuScene::ResetStagePlay() - Stage Data Table is null...");
    return;
  }
  for (const LevelData& level : m_stageDataTable->level)
    for (const auto& stage : level.stageData) UserDataManager::ResetRecord(stage);
  // The unlock rule is not run again after the reset; its next run is in OnStart, when the menu
  // scene starts anew.
  UserDataManager::ResetUserData();
}

}  // namespace Veltrane
