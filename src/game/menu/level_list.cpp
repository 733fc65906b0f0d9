/*
 * Turns the stage table and the saved stage records into a row of level buttons, and handles the
 * taps on them. Setup counts the levels, destroys the earlier buttons and builds new ones, each
 * given its state from the records as they are at that moment. Later changes to the records do not
 * reach buttons already built. A tap comes back through OnSelectLevel, which asks the button
 * whether it is open and, if so, hands its level index to the stage list.
 */
#include "game/menu/level_list.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/selectable.h"
#include "game/menu/level_button.h"
#include "game/menu/list_items.h"
#include "game/menu/menu_scene.h"
#include "game/menu/stage_list.h"
#include "game/save/user_data_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

// Null stands for a missing manager, a missing stage or a missing record alike; callers treat all
// three as no progress.
std::shared_ptr<StageInfo> RecordOf(const StageData* stage) {
  const UserDataManager* udm = UserDataManager::Instance();
  return udm && stage ? udm->GetStageInfo(stage->saveKey) : nullptr;
}

}  // namespace

void LevelList::SetContent(engine::Transform* content) { m_content = content; }
void LevelList::SetStageList(StageList* stageList) { m_stageList = stageList; }
void LevelList::SetMenuSceneRef(MenuScene* menu) { m_menuSceneRef = menu; }

void LevelList::Setup() {
  m_levelCount = GetLevelCount();
  RemoveItems();
  CreateItems();
}

int LevelList::GetLevelCount() const {
  const MenuScene* menu = m_menuSceneRef.Get();
  const StageTable* table = menu ? menu->StageDataTable().get() : nullptr;
  if (!table) {
    DebugLog::WarningLog("Warning - LevelList::GetLevelCount() - Stage Data Table is null...");
    return 0;
  }
  return static_cast<int>(table->level.size());
}

void LevelList::RemoveItems() { ListItems::Remove(m_items); }

bool LevelList::IsLock(const LevelData& level) {
  for (const auto& stage : level.stageData) {
    const auto record = RecordOf(stage.get());
    if (record && !record->isLock) return false;
  }
  // A level with no stages ends here too and counts as locked.
  return true;
}

void LevelList::CreateItems() {
  const engine::GameObject* tpl = m_levelButtonTemplate.Get();
  engine::Transform* content = m_content.Get();
  if (!tpl || !content) return;
  const MenuScene* menu = m_menuSceneRef.Get();
  const StageTable* table = menu ? menu->StageDataTable().get() : nullptr;
  for (int i = 0; i < m_levelCount; ++i) {
    engine::ui::Button* button = ListItems::CreateButton(tpl, content, m_items);
    // The created object may already be in m_items even when no button was found on it, so the
    // next RemoveItems still clears it away.
    if (!button) continue;
    ListItems::ListenTaps(*button, this, &LevelList::OnSelectLevel);

    auto* levelButton = button->gameObject()->GetComponent<LevelButton>();
    // Taps are connected by now, but a button skipped here never gets its Setup: it has no state,
    // and a tap on it opens nothing.
    if (!levelButton || !table || !table->ExistLevelData(i)) continue;
    const LevelData& level = table->level[static_cast<size_t>(i)];
    const std::string number = std::to_string(i + 1);
    if (IsLock(level)) {
      levelButton->Setup(this, false, -1, number, false, false, 0, 0);
      continue;
    }
    // Both flags start true and one stage is enough to turn them false. An empty level cannot slip
    // through as cleared, since IsLock has already sorted it out.
    bool allPlayed = true;
    bool allCleared = true;
    int clearCount = 0;
    for (const auto& stage : level.stageData) {
      const auto record = RecordOf(stage.get());
      // A stage without a record has been neither played nor cleared.
      const bool played = record && record->isPlay;
      const bool cleared = record && record->isClear;
      allPlayed = allPlayed && played;
      allCleared = allCleared && cleared;
      clearCount += cleared ? 1 : 0;
    }
    // With 10 stages, 9 played and 4 of them cleared, the button gets the "new" badge, no clear
    // mark, and 4 of 10. The index i is zero-based, while the number shown is i + 1.
    levelButton->Setup(this, true, i, number, !allPlayed, allCleared, clearCount,
                       static_cast<int>(level.stageData.size()));
  }
}

void LevelList::OnSelectLevel(engine::ui::Button* button) {
  LevelButton* levelButton = button ? button->gameObject()->GetComponent<LevelButton>() : nullptr;
  StageList* stageList = m_stageList.Get();
  if (!levelButton || !stageList || !stageList->gameObject()) return;
  if (levelButton->IsActive()) {
    // The stage list is given its level before it is shown and before this panel is hidden.
    stageList->Setup(levelButton->Level());
    SetStageListActive(true);
    SetActive(false);
    if (MenuScene* menu = m_menuSceneRef.Get()) menu->PlayNextSE();
  }
  // Reached for open levels as well, where ActiveState ignores the call.
  levelButton->OnTap();
}

void LevelList::SetStageListActive(bool enabled) {
  if (StageList* stageList = m_stageList.Get()) stageList->gameObject()->SetActive(enabled);
}

void LevelList::SetActive(bool enabled) { gameObject()->SetActive(enabled); }

}  // namespace Veltrane
