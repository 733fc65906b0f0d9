#include "game/hud/object_tap_icon.h"

#include "engine/ui/rect_transform.h"
#include "game/hud/screen_marker.h"
#include "game/play/game_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void ObjectTapIcon::SetRectTransform(engine::ui::RectTransform* rect) { m_rectTransform = rect; }

void ObjectTapIcon::Setup(GameManager* gameMgr, OBJECT_KIND targetKind) {
  // The canvas may not have placed itself yet on this frame; the world
  // origin must be read through its current placement.
  if (const auto* ui = gameObject()->GetComponentInParent<engine::ui::RectTransform>()) ui->SyncHierarchy();
  engine::Transform& t = transform();
  t.SetPosition(engine::Vector3(0.f));
  t.SetRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  m_targetTransform = gameMgr ? ScreenMarker::FindTarget(*gameMgr, targetKind) : nullptr;
  m_gameMgrRef = gameMgr;
  m_canvasRectTransform = gameMgr ? gameMgr->CanvasRectTransform() : nullptr;
}

void ObjectTapIcon::Setup(GameManager* gameMgr, engine::Transform* target) {
  Setup(gameMgr, _NONE);
  m_targetTransform = target;
  // Placed at once, not a frame late where the last target was.
  if (target) SetupFocusPosition(*target);
}

void ObjectTapIcon::Start() {
  if (auto* rect = m_rectTransform.Get()) rect->transform().SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
}

void ObjectTapIcon::Update() {
  if (const engine::Transform* target = m_targetTransform.Get()) SetupFocusPosition(*target);
  if (const GameManager* gm = m_gameMgrRef.Get(); gm && gm->IsCompleted()) gameObject()->SetActive(false);
}

void ObjectTapIcon::SetupFocusPosition(const engine::Transform& target) {
  engine::ui::RectTransform* rect = m_rectTransform.Get();
  if (!rect) {
    DebugLog::WarningLog("Warning - ObjectTapIcon::SetupFocusPosition() - Rect Transform is null...");
    return;
  }
  ScreenMarker::PlaceOver(rect->transform(), m_canvasRectTransform.Get(), target.position());
}

}  // namespace Veltrane
