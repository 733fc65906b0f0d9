/*
 * Loads the game scene in a headless engine, hands it a stage and runs one frame so that the stage
 * manager builds it. Load then judges the result by the manager's state and gathers the logged
 * warnings separately, so it can succeed and still leave problems. CollectObjects and stageManager
 * look into whichever scene was loaded last.
 */
#include "solver/stage_world.h"

#include <string_view>

#include "content/game_scene.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "game/play/object_base.h"
#include "game/play/stage_manager.h"

namespace solver {

namespace {

// Messages about the scene around the stage rather than the stage itself:
// a tool's world has no save data, introduction or tutorial to talk to.
bool IsAboutTheScene(std::string_view text) {
  // Matches anywhere in the message, so the stage manager's own errors are dropped too; Load
  // notices a failed build from the manager's state instead.
  for (std::string_view scene : {"StageManager::", "UserDataManager::", "TutorialManager::", "BriefingPerformance",
                                 "SoundManager::", "CameraManager::", "FocusCountUIController"})
    if (text.find(scene) != std::string_view::npos) return true;
  return false;
}

engine::headless::Config PortraitConfig() {
  engine::headless::Config config;
  config.width = StageWorld::kScreenWidth;
  config.height = StageWorld::kScreenHeight;
  // Nothing here is heard; the mixer would only cost time.
  config.mixAudio = false;
  return config;
}

}  // namespace

StageWorld::StageWorld() : m_backend(m_engine, PortraitConfig()) {
  // A fixed seed starts each world from the same random sequence.
  m_engine.random().InitState(1u);
  content::RegisterScenes(m_engine);
  content::GameAssets::Of(m_engine);
}

bool StageWorld::Load(const std::shared_ptr<Veltrane::StageData>& stage, int level, int stageIndex) {
  m_engine.MakeCurrent();
  m_stage = stage;
  m_problems.clear();
  if (!stage) {
    m_problems.emplace_back("no stage");
    return false;
  }
  engine::LogCapture log;
  auto& scenes = m_engine.sceneManager();
  // The handler needs its own id to unregister itself, but the id exists only once AddSceneLoaded
  // returns; the shared int carries it in. Left registered, the handler would hand this stage to
  // the next Load's scene as well.
  auto id = std::make_shared<int>(0);
  // Handed over as the stage list does: after the scene has loaded, before
  // its first frame.
  *id = scenes.AddSceneLoaded([this, &scenes, id, stage, level, stageIndex](const std::string&) {
    if (Veltrane::StageManager* sm = stageManager()) sm->SetStageInfo(stage, level, stageIndex);
    scenes.RemoveSceneLoaded(*id);
  });
  scenes.LoadSceneNow(content::kGameScene);
  m_backend.Step();
  for (const engine::LogCapture::Line& line : log.lines())
    if (line.level != engine::LogLevel::Info && !IsAboutTheScene(line.text)) m_problems.push_back(line.text);
  const Veltrane::StageManager* sm = stageManager();
  // Comparing the stage pointer makes sure the manager holds this stage and not merely some stage.
  if (!sm || !sm->IsLoadedObjects() || sm->stageData() != stage) {
    m_problems.emplace_back("the stage manager did not build the stage");
    return false;
  }
  return true;
}

Veltrane::StageManager* StageWorld::stageManager() const {
  engine::GameObject* go = m_engine.FindWithTag("StageManager");
  return go ? go->GetComponent<Veltrane::StageManager>() : nullptr;
}

void StageWorld::CollectObjects(std::vector<Veltrane::ObjectBase*>& out) const {
  out.clear();
  const Veltrane::StageManager* sm = stageManager();
  if (!sm) return;
  for (const auto& ref : sm->objects()) {
    Veltrane::ObjectBase* obj = ref.Get();
    if (!obj) continue;
    std::vector<Veltrane::ObjectBase*> below;
    obj->gameObject()->GetComponentsInChildren(below);
    // The search below each placed object also reaches what carriers hold. Beam segments are
    // objects too, but belong to the trace, not to the stage.
    for (Veltrane::ObjectBase* o : below)
      if (o->Kind() != Veltrane::LASER) out.push_back(o);
  }
}

}  // namespace solver
