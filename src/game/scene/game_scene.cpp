/*
 * Drives the game scene from fade-in through play and the clear celebration to the result panel.
 * StartSequence does the work of entering a state once, and UpdateSequence checks each frame
 * whether the present state is over. RESULT has no way out there: the panel's buttons leave it
 * through OnTapResultButton. That either changes scene at once or parks the change in
 * RequestChangeSceneTask, where RequestNextScene picks it up.
 */
#include "game/scene/game_scene.h"

#include <utility>

#include "engine/core/time.h"
#include "game/audio/sound_manager.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/scene/clear_performance_manager.h"
#include "game/scene/game_result.h"
#include "game/scene/interstitial_advert.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// Translates by name, so the two enums need not agree on their numbers. SQUARE shares the final
// return with any value outside the enum.
StageManager::ConfettiShape ToStageShape(ClearPerformanceManager::eConfettiShape shape) {
  switch (shape) {
    case ClearPerformanceManager::HEART: return StageManager::ConfettiShape::HEART;
    case ClearPerformanceManager::STAR: return StageManager::ConfettiShape::STAR;
    case ClearPerformanceManager::LIGHTNING: return StageManager::ConfettiShape::LIGHTNING;
    case ClearPerformanceManager::SQUARE: break;
  }
  return StageManager::ConfettiShape::SQUARE;
}

}  // namespace

void GameScene::SetStageManager(StageManager* stageMgr) { m_stageMgrRef = stageMgr; }
void GameScene::SetGameManager(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }
void GameScene::SetResult(GameResult* result) { m_result = result; }
void GameScene::SetClearPerformanceManager(ClearPerformanceManager* manager) { m_clearPerformanceManagerRef = manager; }
void GameScene::SetGoogleAdsInterstitial(InterstitialAdvert* interstitial) { m_googleAdsInterstitial = interstitial; }

void GameScene::OnStart() {
  engine::Time::SetVSyncCount(0);
  engine::Time::SetTargetFrameRate(60);
  SetResultActive(false);
  StartSequence(FADE_IN);
  // With music switched off no track is started here. The sound-effect setting is handed to
  // SoundManager instead, which is why the PlaySE calls in this scene do not check it.
  if (UserDataManager::IsPlayBGM()) {
    SoundManager::PlayBGM(m_BGMClip, true, 0.f, true);
    SetBGMVolume(1.f);
  }
  SoundManager::SetPlaySEEnabled(UserDataManager::IsPlaySE());
}

void GameScene::OnUpdate() { UpdateSequence(); }

void GameScene::StartSequence(SEQUENCE sequence) {
  m_currentSequence = sequence;
  switch (sequence) {
    case PLAY:
      // A stage judged clear during the fade-in stays cleared: starting play
      // then would undo the clear, and the judge clears only once.
      if (GameManager* gm = m_gameMgrRef.Get(); gm && !gm->IsCompleted()) gm->StartGame();
      break;
    case COMPLETE:
      // Restarted on entry, so that m_completeWaitTime counts from the clear and not from scene
      // start.
      m_completeTimer = 0.f;
      SetBGMVolume(kCompleteBGMVolume);
      SoundManager::PlaySE(m_completeSE, nullptr, false, 0.f, 1.f);
      if (ClearPerformanceManager* cpm = m_clearPerformanceManagerRef.Get()) cpm->RequestStartCamera();
      break;
    case RESULT: StartResultSequence(); break;
    case _IDLE:
    case FADE_IN: break;
  }
}

// At most one change of state happens per call. A stage cleared during the fade-in therefore still
// passes through PLAY: that call enters it without starting the game, and the next one finds the
// stage completed and moves on to COMPLETE.
void GameScene::UpdateSequence() {
  switch (m_currentSequence) {
    case FADE_IN:
      if (IsDoneFadeIn()) StartSequence(PLAY);
      break;
    case PLAY:
      if (IsEndPlayScene()) StartSequence(COMPLETE);
      break;
    case COMPLETE:
      m_completeTimer += engine::Time::deltaTime();
      if (m_completeTimer >= m_completeWaitTime) StartSequence(RESULT);
      break;
    case _IDLE:
    case RESULT: break;
  }
}

// Runs once, on entry to RESULT. Without a panel it ends early, before any confetti is requested.
void GameScene::StartResultSequence() {
  GameResult* result = m_result.Get();
  if (!result) {
    DebugLog::WarningLog("Warning - GameScene::StartResultSequence() - Result is null...");
    return;
  }
  SetResultActive(true);
  StageManager* sm = m_stageMgrRef.Get();
  const GameManager* gm = m_gameMgrRef.Get();
  // The panel cannot name the stage without both managers; it still shows
  // and the confetti still flies.
  if (!sm || !gm) {
    DebugLog::WarningLog(sm ? "Warning - GameScene::StartResultSequence() - Game Manager is null..."
                            : "Warning - GameScene::StartResultSequence() - Stage Manager is null...");
  } else {
    // Indices count from 0 and the caption from 1: level index 0 with stage index 4 reads "Stage 1
    // - 5".
    result->Setup(sm->LevelIndex() + 1, sm->StageIndex() + 1, gm->CompleteTextImageColor());
  }
  if (sm && !sm->ExistNextStage()) result->SetNextStageButtonActive(false);
  if (ClearPerformanceManager* cpm = m_clearPerformanceManagerRef.Get()) {
    const ClearPerformanceManager::eConfettiShape shape = cpm->RequestCreateConfetti();
    // The shape is marked while the stage manager still stands on the cleared stage; the retry and
    // next-stage buttons call Reload or NextStage on it later.
    if (sm) sm->MarkedConfetti(ToStageShape(shape));
  }
}

bool GameScene::IsEndPlayScene() const {
  const GameManager* gm = m_gameMgrRef.Get();
  if (!gm) {
    DebugLog::WarningLog("Warning - GameScene::IsEndPlayScene() - Game Manager is null");
    // Without a game manager the stage never counts as ended, so the scene stays in PLAY.
    return false;
  }
  return gm->IsCompleted();
}

void GameScene::SetResultActive(bool enabled) {
  GameResult* result = m_result.Get();
  if (!result) {
    DebugLog::WarningLog("Warning - GameScene::SetResultActive() - Result is null");
    return;
  }
  result->SetActive(enabled);
}

void GameScene::OnTapReloadButton(bool isShowInterstitial) {
  OnTapResultButton(isShowInterstitial, &GameScene::RequestReload);
}
void GameScene::OnTapHomeButton(bool isShowInterstitial) {
  OnTapResultButton(isShowInterstitial, &GameScene::RequestChangeMenuScene);
}
void GameScene::OnTapNextStageButton(bool isShowInterstitial) {
  OnTapResultButton(isShowInterstitial, &GameScene::RequestNextStage);
}

// The common path of the three result buttons; `change` is the member function that performs the
// actual scene change.
void GameScene::OnTapResultButton(bool isShowInterstitial, void (GameScene::*change)()) {
  SoundManager::Clear();
  SoundManager::PlaySE(m_selectButtonSE, nullptr, false, 0.f, 1.f);
  if (isShowInterstitial) {
    // The task may run long after the tap, so it holds a Ref and checks it instead of capturing
    // `this`; if the scene is gone by then, it does nothing.
    const engine::Ref<GameScene> self(this);
    // Stored before the advert is requested, so that RequestNextScene has something to run when it
    // closes.
    RequestChangeSceneTask = [self, change] {
      if (GameScene* scene = self.Get()) (scene->*change)();
    };
    ShowGoogleAdsInterstitial();
    // While the advert shows, the change is left to RequestNextScene. If it does not show, control
    // falls through and the scene changes now, so a missing advert cannot hold the player on the
    // panel.
    if (IsShowInterstitial()) return;
  }
  // Changing now: nothing is left waiting for an advert that may still
  // close later and would change scene a second time.
  RequestChangeSceneTask = nullptr;
  (this->*change)();
}

void GameScene::RequestNextScene() {
  if (!RequestChangeSceneTask) return;
  // Taken out first: the change runs once, however often the advert closes.
  std::function<void()> task = std::move(RequestChangeSceneTask);
  // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand for the
  // test above to work. Doing so before the call also keeps any task stored during that call from
  // being wiped.
  RequestChangeSceneTask = nullptr;
  task();
}

// Reload and next stage both request the GAME scene; only the call on the stage manager tells them
// apart, and it has to come before the request. Without a manager the scene change still goes
// ahead.
void GameScene::RequestReload() {
  if (StageManager* sm = m_stageMgrRef.Get()) sm->Reload();
  RequestChangeScene(GAME);
}

void GameScene::RequestChangeMenuScene() { RequestChangeScene(MENU); }

void GameScene::RequestNextStage() {
  if (StageManager* sm = m_stageMgrRef.Get()) sm->NextStage();
  RequestChangeScene(GAME);
}

void GameScene::ShowGoogleAdsInterstitial() {
  if (InterstitialAdvert* ad = m_googleAdsInterstitial.Get()) ad->ShowInterstitialAd();
}

// False when no advert is assigned, which makes OnTapResultButton change scene immediately.
bool GameScene::IsShowInterstitial() const {
  const InterstitialAdvert* ad = m_googleAdsInterstitial.Get();
  return ad && ad->IsShowEnabled();
}

// Does nothing when there is no sound manager or no music object, so callers need not check
// whether music is on.
void GameScene::SetBGMVolume(float volume) {
  SoundManager* sm = SoundManager::Instance();
  if (SoundObject* bgm = sm ? sm->BGM() : nullptr) bgm->SetVolume(volume);
}

}  // namespace Veltrane
