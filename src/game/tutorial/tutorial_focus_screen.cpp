/*
 * Keeps a hole in the overlay over a stage object and times the screen's own end. Setup resolves
 * the target and the canvas, the activation callbacks switch player input through the tutorial
 * manager, and OnUpdate places the hole anew each frame, so it follows a moving target.
 */
#include "game/tutorial/tutorial_focus_screen.h"

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/screen_marker.h"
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
  // Looked up once, so the kind must be set before Setup.
  m_targetTransform = gameMgr ? ScreenMarker::FindTarget(*gameMgr, m_tagetObjectKind) : nullptr;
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
  // Only raises the flag; TutorialObject::OnUpdate reads it through IsEndSelf and moves on. A
  // total time of 0 ends the screen on its first update.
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
  ScreenMarker::PlaceOver(hole->transform(), m_canvasRectTransform.Get(), target.position());
}

}  // namespace Veltrane
