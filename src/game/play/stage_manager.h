// Builds the stage in play from its data on its first frame, keeps the list
// of placed objects and carriers, records play and clear in the save data,
// works out and unlocks the next stage, and hands the stage to play over to
// a reloaded game scene. Its scene object is tagged "StageManager".
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"
#include "game/stage/stage_data.h"

namespace engine {
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace Veltrane {

class BriefingPerformance;
class CameraManager;
class GameManager;
class ObjectBase;
class TutorialManager;

class StageManager : public engine::Behaviour {
  ENGINE_COMPONENT(StageManager)
 public:
  // The confetti shapes of the clear; the result panel owns the full type.
  enum class ConfettiShape { SQUARE, HEART, STAR, LIGHTNING };

  void SetStageInfo(std::shared_ptr<StageData> data, int level, int stage);
  void Reload();
  void NextStage();
  bool ExistStage(int levelIndex, int stageIndex) const;
  bool ExistNextStage() const;
  // The place of the stage that follows the current one in play order,
  // stepping over stages that could not be loaded; false at the end.
  bool FindNextStage(int& level, int& stage) const;
  void StageClear();
  void MarkedConfetti(ConfettiShape shape);
  engine::Transform* GetObjectTransform(OBJECT_KIND kind) const;
  bool IsDrivingGimmick() const;

  int LevelIndex() const { return m_levelIndex; }
  int StageIndex() const { return m_stageIndex; }
  bool IsLoadedObjects() const { return m_isLoadedObjects; }
  const std::shared_ptr<StageData>& stageData() const { return m_stageData; }
  const std::shared_ptr<StageData>& nextStageData() const { return m_nextStageData; }
  int nextLevelIndex() const { return m_nextLevelIndex; }
  int nextStageIndex() const { return m_nextStageIndex; }
  const std::vector<engine::Ref<ObjectBase>>& objects() const { return m_objects; }
  const std::vector<engine::Ref<ObjectBase>>& gimmicks() const { return m_gimmicks; }

  // Scene settings.
  void SetStageTable(std::shared_ptr<StageTable> table) { m_stageTable = std::move(table); }
  void SetGameManager(GameManager* gameMgr);
  void SetCameraManager(CameraManager* cameraMgr);
  void SetBriefingPerformance(BriefingPerformance* briefing);
  void SetObjectRoot(engine::Transform* root);
  void SetStageText(engine::ui::Text* text);
  void SetTutorialManager(TutorialManager* tutorialMgr);
  void SetDebugStageData(std::shared_ptr<StageData> data) { m_debugStageData = std::move(data); }

 protected:
  void Start() override;

 private:
  void SetupStage();
  void SetupCamera();
  void LoadStage();
  void SetupBriefingPerformance();
  void SetupStageText(int level, int stage);
  void SetupTutorial();
  void SetupNextStageData();
  void UnlockNextStage();
  void SetTapAreaParticleEnabled(bool enabled);
  static void HandOver(std::shared_ptr<StageData> data, int level, int stage);
  void HandOverOnNextLoad(std::shared_ptr<StageData> data, int level, int stage);

  std::shared_ptr<StageTable> m_stageTable;
  std::vector<engine::Ref<ObjectBase>> m_objects;
  std::vector<engine::Ref<ObjectBase>> m_gimmicks;
  std::shared_ptr<StageData> m_stageData;
  std::shared_ptr<StageData> m_nextStageData;
  engine::Ref<GameManager> m_gameMgrRef;
  engine::Ref<CameraManager> m_cameraManagerRef;
  engine::Ref<BriefingPerformance> m_briefingPerformanceRef;
  engine::Ref<engine::Transform> m_objectRootTransform;
  engine::Ref<engine::ui::Text> m_stageText;
  std::shared_ptr<StageData> m_debugStageData;
  int m_levelIndex = 0;
  int m_stageIndex = 0;
  int m_nextLevelIndex = 0;
  int m_nextStageIndex = 0;
  engine::Ref<TutorialManager> m_tutorialMgrRef;
  bool m_isLoadedObjects = false;
};

}  // namespace Veltrane
