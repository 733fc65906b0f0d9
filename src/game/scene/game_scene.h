// The scene controller of the "Game" scene. It sets the frame rate and the
// music when the scene starts, lets play begin once the fade-in is over,
// waits for the stage to be cleared, then plays the completion moment
// (music lowered, completion sound, camera to the clear view) and after a
// short wait shows the result panel and fires the confetti. The result
// panel's buttons retry the stage, go back to the menu or go on to the next
// stage; a button may first show an interstitial advert, and the scene then
// changes only once the advert has closed (RequestNextScene).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/ref.h"
#include "game/scene/scene_base.h"

namespace Veltrane {

class ClearPerformanceManager;
class GameManager;
class GameResult;
class InterstitialAdvert;
class StageManager;

class GameScene : public SceneBase {
  ENGINE_COMPONENT(GameScene)
 public:
  enum SEQUENCE : int32_t { _IDLE = 0, FADE_IN = 1, PLAY = 2, COMPLETE = 3, RESULT = 4 };

  // The music volume while the clear is celebrated.
  static constexpr float kCompleteBGMVolume = 0.3f;

  // The result panel's buttons; each passes its own advert setting.
  void OnTapReloadButton(bool isShowInterstitial);
  void OnTapHomeButton(bool isShowInterstitial);
  void OnTapNextStageButton(bool isShowInterstitial);
  // Runs the scene change held back for an advert; bound to the advert's
  // closed event.
  void RequestNextScene();

  SEQUENCE currentSequence() const { return m_currentSequence; }
  float completeTimer() const { return m_completeTimer; }
  float completeWaitTime() const { return m_completeWaitTime; }
  bool HasRequestChangeSceneTask() const { return static_cast<bool>(RequestChangeSceneTask); }

  // Scene settings.
  void SetStageManager(StageManager* stageMgr);
  void SetGameManager(GameManager* gameMgr);
  void SetResult(GameResult* result);
  void SetBGMClip(Clip clip) { m_BGMClip = std::move(clip); }
  void SetCompleteSE(Clip clip) { m_completeSE = std::move(clip); }
  void SetCompleteWaitTime(float seconds) { m_completeWaitTime = seconds; }
  void SetSelectButtonSE(Clip clip) { m_selectButtonSE = std::move(clip); }
  void SetClearPerformanceManager(ClearPerformanceManager* manager);
  void SetGoogleAdsInterstitial(InterstitialAdvert* interstitial);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void StartSequence(SEQUENCE sequence);
  void UpdateSequence();
  void StartResultSequence();
  bool IsEndPlayScene() const;
  void SetResultActive(bool enabled);
  void OnTapResultButton(bool isShowInterstitial, void (GameScene::*change)());
  void RequestReload();
  void RequestChangeMenuScene();
  void RequestNextStage();
  void ShowGoogleAdsInterstitial();
  bool IsShowInterstitial() const;
  static void SetBGMVolume(float volume);

  SEQUENCE m_currentSequence = _IDLE;
  engine::Ref<StageManager> m_stageMgrRef;
  engine::Ref<GameManager> m_gameMgrRef;
  engine::Ref<GameResult> m_result;
  Clip m_BGMClip;
  Clip m_completeSE;
  float m_completeTimer = 0.f;
  float m_completeWaitTime = 1.f;
  Clip m_selectButtonSE;
  engine::Ref<ClearPerformanceManager> m_clearPerformanceManagerRef;
  // The scene change to run when the advert closes; holds a Ref to this
  // scene, never a raw pointer.
  std::function<void()> RequestChangeSceneTask;
  engine::Ref<InterstitialAdvert> m_googleAdsInterstitial;
};

}  // namespace Veltrane
