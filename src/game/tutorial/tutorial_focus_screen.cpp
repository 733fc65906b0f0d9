#include "game/tutorial/tutorial_focus_screen.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/conversions.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void TutorialFocusScreen::SetUnmaskRectTransform(engine::ui::RectTransform* hole) { m_unmaskRectTransform = hole; }

void TutorialFocusScreen::Setup(GameManager* gameMgr, TutorialManager* tutorialMgr) {
  SetupFocus(gameMgr);
  m_canvasRectTransform = gameMgr ? gameMgr->CanvasRectTransform() : nullptr;
  m_tutorialMgrRef = tutorialMgr;
}

void TutorialFocusScreen::SetupFocus(GameManager* gameMgr) {
  // A move container is shown through the object it carries (its child
  // after the two move points), which is what travels on screen.
  m_targetTransform = nullptr;
  if (!gameMgr || m_tagetObjectKind == _NONE) return;
  engine::Transform* first = gameMgr->GetObjectTransform(m_tagetObjectKind);
  if (m_tagetObjectKind == MOVE_CONTAINER) first = first ? first->GetChild(2) : nullptr;
  m_targetTransform = first;
}

void TutorialFocusScreen::OnActive() {
  if (!m_isPlayerControlEnabled) return;
  if (TutorialManager* mgr = m_tutorialMgrRef.Get()) mgr->SetPlayerControlEnable(true);
}

void TutorialFocusScreen::OnInactive() {
  if (TutorialManager* mgr = m_tutorialMgrRef.Get()) mgr->SetPlayerControlEnable(false);
}

void TutorialFocusScreen::OnUpdate() {
  if (const engine::Transform* target = m_targetTransform.Get()) SetupFocusPosition(*target);
  if (m_totalTime >= 0.f) {
    m_timer += engine::Time::deltaTime();
    if (m_timer >= m_totalTime) m_isEnd = true;
  }
}

void TutorialFocusScreen::SetupFocusPosition(const engine::Transform& target) {
  engine::ui::RectTransform* hole = m_unmaskRectTransform.Get();
  if (!hole) {
    DebugLog::WarningLog("Warning - TutorialFocusScreen::SetupFocusPosition() - UnmaskRectTransform is null...");
    return;
  }
  const engine::Camera* camera = engine::Camera::main();
  const engine::ui::RectTransform* canvas = m_canvasRectTransform.Get();
  if (!camera || !canvas) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(target.position());
  // Behind the camera the projection comes out mirrored; the hole waits
  // where it was until the object is in front again.
  if (!(screen.z > 0.f)) return;
  engine::Vector2 local(0.f);
  if (!engine::ui::ScreenPointToLocalPointInRectangle(*canvas, engine::Vector2(screen), local)) return;
  hole->transform().SetLocalPosition({local.x, local.y, 0.f});
}

}  // namespace Veltrane
