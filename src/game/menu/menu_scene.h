// The scene controller of the "Menu" scene. On the scene's first frame it
// loads the save data, opens stages by the unlock rule (every stage whose
// predecessor in table order is cleared, the first always), puts the panels
// in their first state, sets up the settings window and starts the menu
// music. Afterwards the scene's buttons drive it: the operations below keep
// exactly one of top panel, level list, stage list, settings window and
// credits visible, and the debug window (offered only to debug runs) comes
// and goes on its own. Choosing a stage changes to the game scene through
// this controller.
#pragma once

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/scene/scene_base.h"
#include "game/stage/stage_data.h"

namespace Veltrane {

class SettingWindow;

class MenuScene : public SceneBase {
  ENGINE_COMPONENT(MenuScene)
 public:
  static constexpr const char* kPrivacyPolicyPath = "/glintmaze-privacy-policy/";
  static constexpr const char* kTermsOfServicePath = "/glintmaze-terms-of-service/";

  const std::shared_ptr<StageTable>& StageDataTable() const { return m_stageDataTable; }
  static constexpr int kLevelCount() { return m_kLevelCount; }
  static constexpr int kStageCount() { return m_kStageCount; }

  void OnTapShowLevelList();
  void OnTapHideLevelList();
  void OnTapHideStageList();
  void OnTapOpenSettingWindowButton();
  void OnTapCloseSettingWindowButton();
  void OnTapOpenCreditButton();
  void OnTapCloseCreditButton();
  void OnTapOpenPrivacyPolicyButton();
  void OnTapOpenTermsOfService();
  void OnTapShowDebugWindow();
  void OnTapHideDebugWindow();
  void OnTapDebugResetStageLock();
  void OnTapDebugUnlockAllStage();
  void OnTapDebugResetStagePlay();
  void PlayNextSE();
  void PlayPrevSE();
  void PlayBGM();
  void StopBGM();
  void RequestStartGameScene();
  // The window's back action (Escape): one panel back, the way the panel's
  // own back button goes; the debug window closes first. Nothing on the
  // top panel, and nothing once the scene is changing.
  void OnBackKey();

  // The two pages' addresses: the web host followed by the page's path.
  std::string PrivacyPolicyURL() const { return m_webHost + kPrivacyPolicyPath; }
  std::string TermsOfServiceURL() const { return m_webHost + kTermsOfServicePath; }

  // Scene settings.
  void SetTopObject(engine::GameObject* obj) { m_topObject = obj; }
  void SetLevelList(engine::GameObject* obj) { m_levelList = obj; }
  void SetStageList(engine::GameObject* obj) { m_stageList = obj; }
  void SetStageDataTable(std::shared_ptr<StageTable> table) { m_stageDataTable = std::move(table); }
  void SetNextSE(Clip clip) { m_nextSE = std::move(clip); }
  void SetPrevSE(Clip clip) { m_prevSE = std::move(clip); }
  void SetDebugWindow(engine::GameObject* obj) { m_debugWindow = obj; }
  void SetBGM(Clip clip) { m_bgm = std::move(clip); }
  void SetSettingWindow(SettingWindow* window);
  void SetCreditObject(engine::GameObject* obj) { m_creditObject = obj; }
  // Without a trailing "/" ("https://host.example").
  void SetWebHost(std::string host) { m_webHost = std::move(host); }
  engine::GameObject* topObject() const { return m_topObject.Get(); }
  engine::GameObject* levelList() const { return m_levelList.Get(); }
  engine::GameObject* stageList() const { return m_stageList.Get(); }
  engine::GameObject* debugWindow() const { return m_debugWindow.Get(); }
  engine::GameObject* creditObject() const { return m_creditObject.Get(); }
  SettingWindow* settingWindow() const;
  const Clip& nextSE() const { return m_nextSE; }
  const Clip& prevSE() const { return m_prevSE; }
  const Clip& bgm() const { return m_bgm; }
  const std::string& webHost() const { return m_webHost; }

 protected:
  void OnStart() override;

 private:
  static constexpr int m_kLevelCount = 10;
  static constexpr int m_kStageCount = 10;

  static void SetObjectActive(const engine::Ref<engine::GameObject>& obj, bool enabled);
  void SetTopObjectActive(bool enabled) { SetObjectActive(m_topObject, enabled); }
  void SetLevelListActive(bool enabled) { SetObjectActive(m_levelList, enabled); }
  void SetStageListActive(bool enabled) { SetObjectActive(m_stageList, enabled); }
  void SetCreditObjectActive(bool enabled) { SetObjectActive(m_creditObject, enabled); }
  void SetSettingWindowActive(bool enabled);
  void SetupSettingWindow();
  void SetDebugWindowActive(bool enabled);
  void UnlockStage();
  bool IsClearedStage(const std::string& key) const;
  void ResetStageLock();
  void UnlockAllStage();
  void ResetStagePlay();
  static bool IsShown(const engine::Ref<engine::GameObject>& obj);
  void OpenPage(const std::string& url) const;

  engine::Ref<engine::GameObject> m_topObject;
  engine::Ref<engine::GameObject> m_levelList;
  engine::Ref<engine::GameObject> m_stageList;
  std::shared_ptr<StageTable> m_stageDataTable;
  Clip m_nextSE;
  Clip m_prevSE;
  engine::Ref<engine::GameObject> m_debugWindow;
  Clip m_bgm;
  engine::Ref<SettingWindow> m_settingWindow;
  engine::Ref<engine::GameObject> m_creditObject;
  std::string m_webHost;
};

}  // namespace Veltrane
