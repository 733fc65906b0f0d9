/*
 * Finds stages by level and stage index, or by one flat number running through the levels in
 * order. A failed lookup gives null, and a found stage is shared with the table.
 */
#include <cstddef>

#include "game/stage/stage_data.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void StageTable::Initialize() { level = std::vector<LevelData>(); }

void StageTable::Clear() {
  for (LevelData& l : level) l.stageData.clear();
  level.clear();
}

bool StageTable::ExistLevelData(int levelIndex) const {
  return levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < level.size();
}

// The level check comes first so that && stops before level is indexed with a bad levelIndex.
bool StageTable::ExistStageData(int levelIndex, int stageIndex) const {
  return ExistLevelData(levelIndex) && stageIndex >= 0 &&
         static_cast<std::size_t>(stageIndex) < level[static_cast<std::size_t>(levelIndex)].stageData.size();
}

std::shared_ptr<StageData> StageTable::GetStageDataByIndex(int levelIndex, int stageIndex) const {
  if (!ExistLevelData(levelIndex)) {
    DebugLog::WarningLog("Warning - StageTable::GetStageDataByIndex() - LevelIndex is out of range...");
    return nullptr;
  }
  if (!ExistStageData(levelIndex, stageIndex)) {
    DebugLog::WarningLog("Warning - StageTable::GetStageDataByIndex() - StageIndex is out of range...");
    return nullptr;
  }
  return level[static_cast<std::size_t>(levelIndex)].stageData[static_cast<std::size_t>(stageIndex)];
}

std::shared_ptr<StageData> StageTable::GetStageDataByIndex(int index) const {
  if (index < 0) {
    DebugLog::WarningLog("Warning - StageTable::GetStageDataByIndex() - Index is out of range...");
    return nullptr;
  }
  const std::size_t flat = static_cast<std::size_t>(index);
  std::size_t before = 0;
  // before holds the number of stages in earlier levels. With levels of 3, 0 and 2 stages, index 4
  // skips two levels and takes entry 4 - 3 = 1 of the third.
  for (const LevelData& l : level) {
    const std::size_t count = l.stageData.size();
    if (flat < before + count) return l.stageData[flat - before];
    before += count;
  }
  return nullptr;
}

}  // namespace Veltrane
