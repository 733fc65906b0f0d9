/*
 * Works out stage progress from save records looked up by save key. Both public functions walk the
 * levels and their stages in table order, so reordering the table changes which stage opens next.
 */
#include "content/stage_progress.h"

#include "game/save/user_data_manager.h"

namespace content {

namespace {

// Null when there is no manager or no record; IsCleared and IsOpen both answer false for that.
std::shared_ptr<Veltrane::StageInfo> RecordOf(const Veltrane::StageData& stage) {
  const Veltrane::UserDataManager* udm = Veltrane::UserDataManager::Instance();
  return udm && udm->ContainStageSaveKey(stage.saveKey) ? udm->GetStageInfo(stage.saveKey) : nullptr;
}

bool IsCleared(const Veltrane::StageData& stage) {
  const auto record = RecordOf(stage);
  return record && record->isClear;
}

bool IsOpen(const Veltrane::StageData& stage) {
  const auto record = RecordOf(stage);
  return record && !record->isLock;
}

}  // namespace

void ApplyUnlockRule(const Veltrane::StageTable& table) {
  const Veltrane::StageData* previous = nullptr;
  for (const Veltrane::LevelData& level : table.level) {
    for (const auto& stage : level.stageData) {
      // A stage that could not be loaded is stepped over: never opened,
      // and never in the way of the stages after it.
      if (!stage || !stage->Loaded()) continue;
      // Only the direct predecessor counts: with A cleared and B not, A and B are unlocked here
      // and C is not.
      if (!previous || IsCleared(*previous)) Veltrane::UserDataManager::UnlockStage(stage);
      previous = stage.get();
    }
  }
}

StagePosition FirstOpenStage(const Veltrane::StageTable& table) {
  // Starts at (0, 0), so callers cannot tell "none open" from the first stage.
  StagePosition lastOpen;
  for (size_t l = 0; l < table.level.size(); ++l) {
    const auto& stages = table.level[l].stageData;
    for (size_t s = 0; s < stages.size(); ++s) {
      if (!stages[s] || !IsOpen(*stages[s])) continue;
      const StagePosition here{static_cast<int>(l), static_cast<int>(s)};
      if (!IsCleared(*stages[s])) return here;
      lastOpen = here;
    }
  }
  return lastOpen;
}

}  // namespace content
