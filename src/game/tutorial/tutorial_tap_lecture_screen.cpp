#include "game/tutorial/tutorial_tap_lecture_screen.h"

#include "engine/core/transform.h"
#include "game/hud/object_tap_icon.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void TutorialTapLectureScreen::Setup(GameManager* gameMgr, TutorialManager* tutorialMgr) {
  m_tutorialMgrRef = tutorialMgr;
  m_gameMgrRef = gameMgr;
}

void TutorialTapLectureScreen::OnActive() {
  if (TutorialManager* mgr = m_tutorialMgrRef.Get()) mgr->SetPlayerControlEnable(true);
  CreateTargetIcon(m_gameMgrRef.Get(), m_targetIconTemplate.Get());
  m_isEnd = true;
}

void TutorialTapLectureScreen::OnInactive() {
  if (TutorialManager* mgr = m_tutorialMgrRef.Get()) mgr->SetPlayerControlEnable(false);
}

void TutorialTapLectureScreen::CreateTargetIcon(GameManager* gameMgr, const engine::GameObject* tpl) {
  if (!tpl) {
    DebugLog::WarningLog("Warning - TutorialTapLectureScreen::CreateTargetIcon() - Template is null...");
    return;
  }
  // The UI root's first child is the layer markers live on, so the marker
  // stays when the tutorial is hidden. A screen that is itself the root has
  // no such layer and keeps the marker.
  engine::Transform* root = transform().root();
  engine::Transform* parent = root->childCount() > 0 ? root->GetChild(0) : root;
  engine::GameObject* marker =
      ObjectCreator::CreateObject(tpl, parent, parent->position(), parent->rotation(), engine::Vector3(1.f));
  if (!marker) return;
  // Placed at the parent's origin, unturned, at unit scale.
  marker->transform().SetLocalPosition(engine::Vector3(0.f));
  marker->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  if (auto* icon = marker->GetComponent<ObjectTapIcon>()) icon->Setup(gameMgr, m_tagetObjectKind);
}

}  // namespace Veltrane
