// Declares the stage clear, after every object's per-frame update, once the
// lit targets reach the targets and no carrier is moving. Clears at most
// once per scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace Veltrane {

class GameManager;
class StageManager;

class CompleteJudgeManager : public engine::Behaviour {
  ENGINE_COMPONENT(CompleteJudgeManager)
 public:
  void SetGameManager(GameManager* gameMgr);
  void SetStageManager(StageManager* stageMgr);
  bool IsCleared() const { return m_isCleared; }

 protected:
  void LateUpdate() override;

 private:
  bool IsDrivingGimmick() const;

  engine::Ref<GameManager> m_gameMgrRef;
  engine::Ref<StageManager> m_stageMgrRef;
  bool m_isCleared = false;
};

}  // namespace Veltrane
