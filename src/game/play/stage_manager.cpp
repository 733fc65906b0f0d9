/*
 * Runs a stage from loading to hand-over. Start chooses the data, sets up the camera, builds the
 * objects and then prepares the briefing, the title text and the tutorial. StageClear records the
 * clear, finds the following stage and unlocks it, leaving its data and indices in the m_next
 * fields. Reload and NextStage load no scene themselves: they register a callback that gives the
 * chosen stage to the manager of the next scene loaded, so they must be called before that load.
 */
#include "game/play/stage_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/camera/briefing_performance.h"
#include "game/camera/camera_manager.h"
#include "game/camera/player_camera.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/placement_builder.h"
#include "game/save/user_data_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/debug_log.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

void StageManager::SetGameManager(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }
void StageManager::SetCameraManager(CameraManager* cameraMgr) { m_cameraManagerRef = cameraMgr; }
void StageManager::SetBriefingPerformance(BriefingPerformance* briefing) { m_briefingPerformanceRef = briefing; }
void StageManager::SetObjectRoot(engine::Transform* root) { m_objectRootTransform = root; }
void StageManager::SetStageText(engine::ui::Text* text) { m_stageText = text; }
void StageManager::SetTutorialManager(TutorialManager* tutorialMgr) { m_tutorialMgrRef = tutorialMgr; }

void StageManager::SetStageInfo(std::shared_ptr<StageData> data, int level, int stage) {
  m_stageData = std::move(data);
  m_levelIndex = level;
  m_stageIndex = stage;
}

void StageManager::Start() {
  SetupStage();
  SetupBriefingPerformance();
  SetupStageText(m_levelIndex + 1, m_stageIndex + 1);
  SetupTutorial();
}

void StageManager::SetupStage() {
  // Stage data given through SetStageInfo wins; the debug stage serves only when none was handed
  // over. Everything after this line reads m_stageData, so the choice has to come first.
  if (!m_stageData) m_stageData = m_debugStageData;
  SetupCamera();
  LoadStage();
  if (m_stageData) {
    // The offset is added to the current position, so (0, 1, 0) with an offset of (2, 0, 0) ends
    // at (2, 1, 0). It comes after LoadStage because records are placed at world positions:
    // objects below this transform are carried along by a later shift, but would not be by an
    // earlier one.
    engine::Transform& t = transform();
    t.SetPosition(t.position() + m_stageData->offsetPosition);
  }
  UserDataManager::MarkedPlayFlag(m_stageData);
}

void StageManager::SetupCamera() {
  CameraManager* mgr = m_cameraManagerRef.Get();
  if (!mgr || !m_stageData) return;
  SetupPlaerCameraParam param;
  param.distanceType = m_stageData->cameraType;
  param.rotate = m_stageData->rotate;
  mgr->SetupStageParam(param);
}

void StageManager::LoadStage() {
  if (!m_stageData) return;
  const StageData& data = *m_stageData;
  GameManager* gm = m_gameMgrRef.Get();

  ForEachPlacement(data, [&](OBJECT_KIND kind, const auto& record) {
    ObjectBase* obj = BuildPlacedObject(gm, m_objectRootTransform.Get(), kind, *record);
    if (!obj) return;
    m_objects.emplace_back(obj);
    // Carriers go into both lists, so IsDrivingGimmick need only look through the short one.
    if (IsCarrierKind(kind)) m_gimmicks.emplace_back(obj);
  });
  // Set even when some records produced no object; it tells that the pass over the data is over,
  // not that each record was built.
  m_isLoadedObjects = true;
}

void StageManager::SetupBriefingPerformance() {
  BriefingPerformance* bp = m_briefingPerformanceRef.Get();
  if (!bp) {
    DebugLog::WarningLog("Warning - StageManager::SetupBriefingPerformance() - BriefingPerformanceRef is null...");
    return;
  }
  bp->Setup();
}

void StageManager::SetupStageText(int level, int stage) {
  if (!m_stageText) {
    DebugLog::WarningLog("Warning - StageManager::SetupStageText() - StageText is null...");
    return;
  }
  Utillity::UiUtility::SetTextString(m_stageText.Get(),
                                     "Stage " + std::to_string(level) + " - " + std::to_string(stage));
}

void StageManager::SetupTutorial() {
  TutorialManager* tutorial = m_tutorialMgrRef.Get();
  if (!tutorial) {
    DebugLog::WarningLog("Warning - StageManager::SetupTutorial() - TutorialManager is null...");
    return;
  }
  // Takes the indices counted from 0, unlike the title text, which shows them from 1: level 0,
  // stage 0 reads "Stage 1 - 1".
  tutorial->Setup(m_levelIndex, m_stageIndex);
}

bool StageManager::ExistStage(int levelIndex, int stageIndex) const {
  return m_stageTable && m_stageTable->ExistStageData(levelIndex, stageIndex);
}

bool StageManager::ExistNextStage() const {
  int level = 0, stage = 0;
  return FindNextStage(level, stage);
}

// Walks forward from the current stage, first within its level, then to stage 0 of the following
// level. If level 0 has five stages and the current one is (0, 4), then (0, 5) does not exist and
// (1, 0) is tried; should that one not be loaded, the walk goes on to (1, 1). A level without a
// stage 0 ends the search. The arguments are overwritten along the way, so they mean nothing when
// the answer is false.
bool StageManager::FindNextStage(int& level, int& stage) const {
  if (!m_stageTable) return false;
  level = m_levelIndex;
  stage = m_stageIndex;
  // A stage whose file could not be loaded is stepped over, as the menu's
  // unlock rule steps over it: it can be neither played nor cleared.
  for (;;) {
    if (ExistStage(level, stage + 1)) {
      ++stage;
    } else if (ExistStage(level + 1, 0)) {
      ++level;
      stage = 0;
    } else {
      return false;
    }
    const auto& next = m_stageTable->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)];
    // A null entry ends the walk as found; only an entry that is present but not loaded is stepped
    // over.
    if (!next || next->Loaded()) return true;
  }
}

void StageManager::StageClear() {
  if (!m_stageData) {
    DebugLog::WarningLog("Warning - StageManager::StageClear() - Stage Data is null...");
    return;
  }
  // The order matters for the last two calls: UnlockNextStage works on the m_nextStageData that
  // SetupNextStageData stores.
  UserDataManager::MarkedClearFlag(m_stageData);
  SetupNextStageData();
  UnlockNextStage();
}

void StageManager::SetupNextStageData() {
  if (!m_stageTable) {
    DebugLog::WarningLog("Warning - StageManager::GetNextStageData() - Stage Table is null...");
    return;
  }
  // When there is no next stage, clearing level 3 leaves (4, 0) as the next place. m_nextStageData
  // is not touched on that path, so it stays null unless filled before, and a null one unlocks
  // nothing.
  if (!FindNextStage(m_nextLevelIndex, m_nextStageIndex)) {
    // Where the next stage would be, as before, though there is none.
    m_nextLevelIndex = m_levelIndex + 1;
    m_nextStageIndex = 0;
    return;
  }
  m_nextStageData = m_stageTable->GetStageDataByIndex(m_nextLevelIndex, m_nextStageIndex);
}

void StageManager::UnlockNextStage() {
  if (m_nextStageData) UserDataManager::UnlockStage(m_nextStageData);
}

void StageManager::MarkedConfetti(ConfettiShape shape) {
  switch (shape) {
    case ConfettiShape::HEART: UserDataManager::MarkedHeartConfettiFlag(m_stageData); break;
    case ConfettiShape::STAR: UserDataManager::MarkedStarConfettiFlag(m_stageData); break;
    case ConfettiShape::LIGHTNING: UserDataManager::MarkedLightningConfettiFlag(m_stageData); break;
    // The square shape has no flag in the save data, so nothing is recorded.
    case ConfettiShape::SQUARE: break;
  }
}

// Looks only at direct children of the object root and answers the first of that kind in child
// order; null when there is none.
engine::Transform* StageManager::GetObjectTransform(OBJECT_KIND kind) const {
  const engine::Transform* root = m_objectRootTransform.Get();
  if (!root) return nullptr;
  for (engine::Transform* child : root->children()) {
    const auto* obj = child->gameObject()->GetComponent<ObjectBase>();
    if (obj && obj->Kind() == kind) return child;
  }
  return nullptr;
}

bool StageManager::IsDrivingGimmick() const {
  for (const auto& g : m_gimmicks)
    if (ObjectBase* obj = g.Get(); obj && obj->IsDriving()) return true;
  return false;
}

void StageManager::SetTapAreaParticleEnabled(bool enabled) {
  for (const auto& o : m_objects)
    if (ObjectBase* obj = o.Get()) obj->SetupShineCircleParticle(enabled);
}

// Looks the manager up by tag in the scene now loaded. It has to run before that manager's Start,
// which builds from whatever data is set by then.
void StageManager::HandOver(std::shared_ptr<StageData> data, int level, int stage) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::GameObject* go = e->FindWithTag("StageManager");
  StageManager* sm = go ? go->GetComponent<StageManager>() : nullptr;
  if (sm) sm->SetStageInfo(std::move(data), level, stage);
}

// The callback carries the values to hand over: this manager is gone by the
// time the new scene has loaded.
void StageManager::HandOverOnNextLoad(std::shared_ptr<StageData> data, int level, int stage) {
  engine::Engine* e = gameObject() ? gameObject()->engine() : nullptr;
  if (!e) return;
  auto& sm = e->sceneManager();
  // The callback needs its own id to remove itself, but the id is known only once AddSceneLoaded
  // returns. The shared int is captured first and filled afterwards. Removing itself makes the
  // hand-over happen once, not on each later load.
  auto id = std::make_shared<int>(0);
  *id = sm.AddSceneLoaded([&sm, id, data = std::move(data), level, stage](const std::string&) {
    HandOver(data, level, stage);
    sm.RemoveSceneLoaded(*id);
  });
}

void StageManager::Reload() { HandOverOnNextLoad(m_stageData, m_levelIndex, m_stageIndex); }

// Depends on StageClear having filled the m_next fields. With null data the new manager falls back
// to its debug stage.
void StageManager::NextStage() { HandOverOnNextLoad(m_nextStageData, m_nextLevelIndex, m_nextStageIndex); }

}  // namespace Veltrane
