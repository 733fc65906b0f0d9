#include "game/play/stage_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/camera/briefing_performance.h"
#include "game/camera/camera_manager.h"
#include "game/camera/player_camera.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/gimmicks/through_block.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/save/user_data_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/debug_log.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

namespace {

// Whether `obj` is the behaviour class that objects of `kind` must carry.
bool IsBehaviourOfKind(ObjectBase* obj, OBJECT_KIND kind) {
  switch (kind) {
    case BLOCK: return dynamic_cast<Block*>(obj) != nullptr;
    case THROUGH_BLOCK: return dynamic_cast<ThroughBlock*>(obj) != nullptr;
    case REFLECTOR: return dynamic_cast<Reflector*>(obj) != nullptr;
    case FOCUS: return dynamic_cast<Focus*>(obj) != nullptr;
    case LASER_LAUNCHER: return dynamic_cast<LaserLauncher*>(obj) != nullptr;
    case MOVE_CONTAINER: return dynamic_cast<MoveContainer*>(obj) != nullptr;
    case ROTATE_CONTAINER: return dynamic_cast<RotateContainer*>(obj) != nullptr;
    case ROTATE_TABLE_CONTAINER: return dynamic_cast<RotateTableContainer*>(obj) != nullptr;
    default: return false;
  }
}

// Children 5 and 6 keep kind and side in adjacent slots; 1-4 in two runs.
void PackTableChild(ObjectParam& p, int n, const PlacementRotateTableContainer::ChildObjectParam& c) {
  const engine::Vector3 rot = c.childParam ? c.childParam->vector1 : engine::Vector3(0.f);
  const int32_t kind = static_cast<int32_t>(c.childObjectKind);
  const int32_t side = static_cast<int32_t>(c.positionDir);
  switch (n) {
    case 0: p.vector1 = rot; p.int1 = kind; p.int5 = side; break;
    case 1: p.vector2 = rot; p.int2 = kind; p.int6 = side; break;
    case 2: p.vector3 = rot; p.int3 = kind; p.int7 = side; break;
    case 3: p.vector4 = rot; p.int4 = kind; p.int8 = side; break;
    case 4: p.vector5 = rot; p.int9 = kind; p.int10 = side; break;
    case 5: p.vector6 = rot; p.int11 = kind; p.int12 = side; break;
    default: break;
  }
}

}  // namespace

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
  if (!m_stageData) m_stageData = m_debugStageData;
  SetupCamera();
  LoadStage();
  if (m_stageData) {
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

ObjectBase* StageManager::CreatePlaced(OBJECT_KIND kind, const PlacementData& record) {
  GameManager* gm = m_gameMgrRef.Get();
  engine::GameObject* tpl = gm ? gm->GetObjectTemplate(kind) : nullptr;
  if (!tpl) return nullptr;
  engine::GameObject* go = ObjectCreator::CreateObject(tpl, m_objectRootTransform.Get(), record.position,
                                                       engine::Math::Euler(record.rotation), engine::Vector3(1.f));
  if (!go) return nullptr;
  ObjectBase* obj = go->GetComponent<ObjectBase>();
  return IsBehaviourOfKind(obj, kind) ? obj : nullptr;
}

void StageManager::LoadStage() {
  if (!m_stageData) return;
  const StageData& data = *m_stageData;
  GameManager* gm = m_gameMgrRef.Get();

  // A fixed order of kinds, not the order of the lists in the file.
  auto plain = [&](const auto& list, OBJECT_KIND kind) {
    for (const auto& rec : list) {
      if (!rec) continue;
      if (ObjectBase* obj = CreatePlaced(kind, *rec)) {
        obj->Setup(gm, nullptr);
        m_objects.emplace_back(obj);
      }
    }
  };
  plain(data.blocks, BLOCK);
  plain(data.throughBlocks, THROUGH_BLOCK);
  plain(data.reflectors, REFLECTOR);
  plain(data.focuses, FOCUS);

  for (const auto& rec : data.laserLaunchers) {
    if (!rec) continue;
    if (ObjectBase* obj = CreatePlaced(LASER_LAUNCHER, *rec)) {
      auto param = std::make_shared<ObjectParam>();
      param->int1 = static_cast<int32_t>(rec->laserType);
      obj->Setup(gm, param);
      m_objects.emplace_back(obj);
    }
  }
  for (const auto& rec : data.moveContainers) {
    if (!rec) continue;
    if (auto* mc = static_cast<MoveContainer*>(CreatePlaced(MOVE_CONTAINER, *rec))) {
      mc->SetChildObjectParam(rec->childParam);
      auto param = std::make_shared<ObjectParam>();
      param->vector1 = rec->startPoint;
      param->vector2 = rec->endPoint;
      if (rec->childParam) param->vector3 = rec->childParam->vector1;
      param->int1 = static_cast<int32_t>(rec->childObjectKind);
      mc->Setup(gm, param);
      m_objects.emplace_back(mc);
      m_gimmicks.emplace_back(mc);
    }
  }
  for (const auto& rec : data.rotateContainers) {
    if (!rec) continue;
    if (auto* rc = static_cast<RotateContainer*>(CreatePlaced(ROTATE_CONTAINER, *rec))) {
      rc->SetChildObjectParam(rec->childParam);
      auto param = std::make_shared<ObjectParam>();
      if (rec->childParam) param->vector1 = rec->childParam->vector1;
      param->int1 = static_cast<int32_t>(rec->childObjectKind);
      rc->Setup(gm, param);
      m_objects.emplace_back(rc);
      m_gimmicks.emplace_back(rc);
    }
  }
  for (const auto& rec : data.rotateTableContainers) {
    if (!rec) continue;
    if (auto* tc = static_cast<RotateTableContainer*>(CreatePlaced(ROTATE_TABLE_CONTAINER, *rec))) {
      auto param = std::make_shared<ObjectParam>();
      int n = 0;
      for (const auto& child : rec->childObjectParams) {
        tc->ChildObjectParams().push_back(child);
        if (child && n < 6) PackTableChild(*param, n, *child);
        ++n;
      }
      tc->Setup(gm, param);
      m_objects.emplace_back(tc);
      m_gimmicks.emplace_back(tc);
    }
  }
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
  tutorial->Setup(m_levelIndex, m_stageIndex);
}

bool StageManager::ExistStage(int levelIndex, int stageIndex) const {
  return m_stageTable && m_stageTable->ExistStageData(levelIndex, stageIndex);
}

bool StageManager::ExistNextStage() const {
  return ExistStage(m_levelIndex, m_stageIndex + 1) || ExistStage(m_levelIndex + 1, 0);
}

void StageManager::StageClear() {
  if (!m_stageData) {
    DebugLog::WarningLog("Warning - StageManager::StageClear() - Stage Data is null...");
    return;
  }
  UserDataManager::MarkedClearFlag(m_stageData);
  SetupNextStageData();
  UnlockNextStage();
}

void StageManager::SetupNextStageData() {
  if (!m_stageTable) {
    DebugLog::WarningLog("Warning - StageManager::GetNextStageData() - Stage Table is null...");
    return;
  }
  m_nextLevelIndex = m_levelIndex;
  m_nextStageIndex = m_stageIndex + 1;
  if (!m_stageTable->ExistStageData(m_nextLevelIndex, m_nextStageIndex)) {
    m_nextLevelIndex = m_levelIndex + 1;
    m_nextStageIndex = 0;
    if (!m_stageTable->ExistStageData(m_nextLevelIndex, m_nextStageIndex)) return;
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
    case ConfettiShape::SQUARE: break;
  }
}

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
  auto id = std::make_shared<int>(0);
  *id = sm.AddSceneLoaded([&sm, id, data = std::move(data), level, stage](const std::string&) {
    HandOver(data, level, stage);
    sm.RemoveSceneLoaded(*id);
  });
}

void StageManager::Reload() { HandOverOnNextLoad(m_stageData, m_levelIndex, m_stageIndex); }

void StageManager::NextStage() { HandOverOnNextLoad(m_nextStageData, m_nextLevelIndex, m_nextStageIndex); }

}  // namespace Veltrane
