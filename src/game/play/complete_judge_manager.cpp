/*
 * Polls the game manager late in each frame and reports the clear to it a single time.
 */
#include "game/play/complete_judge_manager.h"

#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"

namespace Veltrane {

void CompleteJudgeManager::SetGameManager(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }
void CompleteJudgeManager::SetStageManager(StageManager* stageMgr) { m_stageMgrRef = stageMgr; }

// Without a stage manager nothing counts as moving, so judging goes ahead.
bool CompleteJudgeManager::IsDrivingGimmick() const {
  const StageManager* sm = m_stageMgrRef.Get();
  return sm && sm->IsDrivingGimmick();
}

void CompleteJudgeManager::LateUpdate() {
  GameManager* gm = m_gameMgrRef.Get();
  if (!gm) return;
  // Never clear while a carrier is still moving or turning.
  if (IsDrivingGimmick()) return;
  // The count can stay reached for many frames; the flag keeps OnClear from repeating.
  if (gm->IsClear() && !m_isCleared) {
    gm->OnClear();
    m_isCleared = true;
  }
}

}  // namespace Veltrane
