/*
 * Holds the target counts and the play state that other objects of the scene report to and ask
 * about. Targets raise the two counts, IsClear compares them, and OnClear turns the result into
 * the CLEAR state; ChangeState is where the state is written and its side effects on player, stage
 * and header happen. The remaining methods pass requests on to the object table, the icon
 * controller or the stage manager, and cope with any of these being unset.
 */
#include "game/play/game_manager.h"

#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/play/object_base.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/debug_log.h"
#include "game/util/ui_utility.h"

namespace Veltrane {

void GameManager::SetClearText(engine::ui::Text* text) {
  m_clearText = text;
  // Neither count shown can match -1 for the total, which starts at 0 and only grows, so the next
  // Update writes the new text object even if no count has changed.
  m_shownHitCount = m_shownCountMax = -1;
}
void GameManager::SetPlayerController(PlayerController* controller) { m_playerController = controller; }
void GameManager::SetStageManager(StageManager* stageMgr) { m_stageMgrRef = stageMgr; }
void GameManager::SetFocusCountUIController(FocusCountUIController* controller) {
  m_focusCountUIController = controller;
}
void GameManager::SetCanvasRectTransform(engine::ui::RectTransform* canvas) { m_canvasRectTransform = canvas; }
void GameManager::SetTutorialManager(TutorialManager* tutorialMgr) { m_turorialMgrRef = tutorialMgr; }
engine::ui::RectTransform* GameManager::CanvasRectTransform() const { return m_canvasRectTransform.Get(); }

void GameManager::Start() { SetHeaderUIActive(true); }

void GameManager::Update() { UpdateClearText(); }

void GameManager::StartGame() { ChangeState(PLAY); }
void GameManager::OnClear() { ChangeState(CLEAR); }
// Compares counts only, whereas IsCompleted looks at the state, so this can already be true while
// the state is still PLAY. It also holds at 0 of 0, so targets need to be counted in before the
// result is used.
bool GameManager::IsClear() const { return m_focusHitCount >= m_focusCountMax; }
bool GameManager::IsCompleted() const { return m_state == CLEAR; }
bool GameManager::IsPlay() const { return m_state == PLAY; }
void GameManager::AddFocusCountMax() { ++m_focusCountMax; }
// Adds a difference, not a new total: a negative count takes lit targets away again.
void GameManager::AddFocusHitCount(int count) { m_focusHitCount += count; }
void GameManager::SetCompleteTextImageColor(LaserTypes::LASER_TYPE type) { m_completeTextImageColor = type; }

void GameManager::ChangeState(STATE state) {
  // Stored before the side effects, so code called from them already sees the new state.
  m_state = state;
  switch (state) {
    case CLEAR:
      // Input stops first, then the stage is told, then the header is hidden.
      if (auto* pc = m_playerController.Get()) pc->SetUpdateEnabled(false);
      if (auto* sm = m_stageMgrRef.Get()) sm->StageClear();
      SetHeaderUIActive(false);
      break;
    case PLAY:
      // The state becomes PLAY even during a tutorial; only the player's input stays as it was,
      // and enabling it is then left to other code.
      if (auto* pc = m_playerController.Get(); pc && !IsTutorialActive()) pc->SetUpdateEnabled(true);
      break;
    case _IDLE:
      break;
  }
}

void GameManager::UpdateClearText() {
  auto* text = m_clearText.Get();
  if (!text) return;
  // Rebuilt only when a count changes, so the frame does not allocate.
  if (m_shownHitCount == m_focusHitCount && m_shownCountMax == m_focusCountMax) return;
  m_shownHitCount = m_focusHitCount;
  m_shownCountMax = m_focusCountMax;
  text->SetText(std::to_string(m_focusHitCount) + " / " + std::to_string(m_focusCountMax));
}

void GameManager::SetHeaderUIActive(bool active) { Utillity::UiUtility::SetActive(m_headerUI.Get(), active); }

// A scene without a tutorial manager counts as having no active tutorial, so StartGame enables
// input there.
bool GameManager::IsTutorialActive() const {
  const TutorialManager* tutorial = m_turorialMgrRef.Get();
  return tutorial && tutorial->IsActive();
}

// Linear search that returns the first template whose ObjectBase has the wanted kind. Empty
// entries and templates without an ObjectBase are skipped. A kind that is not in the table gives
// null without a warning, unlike a missing table.
engine::GameObject* GameManager::GetObjectTemplate(OBJECT_KIND kind) {
  if (!m_objectTable) {
    DebugLog::WarningLog("Warning - GameManager::GetObjectTemplate() - Object Table is null...");
    return nullptr;
  }
  for (const auto& ref : m_objectTable->ObjectTemplates) {
    engine::GameObject* tpl = ref.Get();
    if (!tpl) continue;
    const auto* obj = tpl->GetComponent<ObjectBase>();
    if (obj && obj->Kind() == kind) return tpl;
  }
  return nullptr;
}

namespace {
// Uses the laser type directly as the list index, so the lists must be ordered by the LASER_TYPE
// values. With three entries, type 2 gives the last one, while 3 and -1 warn and give null. An
// empty slot within range gives null silently.
engine::GameObject* TemplateAt(const std::vector<engine::Ref<engine::GameObject>>& list, int type, const char* method) {
  if (type < 0 || type >= static_cast<int>(list.size())) {
    DebugLog::WarningLog(std::string("Warning - GameManager::") + method + "() - Laser Type Index is out of range...");
    return nullptr;
  }
  return list[static_cast<size_t>(type)].Get();
}
}  // namespace

engine::GameObject* GameManager::GetLaserTemplate(LaserTypes::LASER_TYPE type) {
  if (!m_objectTable) {
    DebugLog::WarningLog("Warning - GameManager::GetLaserTemplate() - Object Table is null...");
    return nullptr;
  }
  return TemplateAt(m_objectTable->LaserTemplates, type, "GetLaserTemplate");
}

engine::GameObject* GameManager::GetLaserHitSparkTemplate(LaserTypes::LASER_TYPE type) {
  if (!m_objectTable) {
    DebugLog::WarningLog("Warning - GameManager::GetLaserHitSparkTemplate() - Object Table is null...");
    return nullptr;
  }
  return TemplateAt(m_objectTable->LaserHitSparkTemplates, type, "GetLaserHitSparkTemplate");
}

// Target-counter icons. Creating one without a controller logs under the
// colouring operation's name, as the game has always done.
void GameManager::CreateFocusIcon() {
  if (auto* ui = m_focusCountUIController.Get()) {
    ui->CreateFocusIcon();
    return;
  }
  DebugLog::WarningLog("Warning - GameManager::SetFocusIconColor() - FocusCountUIController is null...");
}

// Returns the controller's answer, or -1 when there is no controller.
int GameManager::SetFocusIconColor(LaserTypes::LASER_TYPE type, int index) {
  if (auto* ui = m_focusCountUIController.Get()) return ui->SetIconColor(type, index);
  DebugLog::WarningLog("Warning - GameManager::SetFocusIconColor() - FocusCountUIController is null...");
  return -1;
}

void GameManager::RequestFocusIconScaling(int index) {
  if (auto* ui = m_focusCountUIController.Get()) {
    ui->RequestScaling(index);
    return;
  }
  DebugLog::WarningLog("Warning - GameManager::RequestFocusIconScaling() - FocusCountUIController is null...");
}

void GameManager::SetFocusIconInactive(int index) {
  if (auto* ui = m_focusCountUIController.Get()) {
    ui->SetInactiveIcon(index);
    return;
  }
  DebugLog::WarningLog("Warning - GameManager::SetFocusIconInactive() - FocusCountUIController is null...");
}

engine::Transform* GameManager::GetObjectTransform(OBJECT_KIND kind) {
  auto* sm = m_stageMgrRef.Get();
  return sm ? sm->GetObjectTransform(kind) : nullptr;
}

}  // namespace Veltrane
