#include "game/hud/object_tap_icon.h"

#include "engine/render/camera.h"
#include "engine/ui/conversions.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {
// The first move container is pointed at through its child at index 2,
// which is what moves on screen; any other kind through its first object.
engine::Transform* FindTarget(GameManager& gameMgr, OBJECT_KIND kind) {
  if (kind == _NONE) return nullptr;
  engine::Transform* first = gameMgr.GetObjectTransform(kind);
  if (kind == MOVE_CONTAINER) return first ? first->GetChild(2) : nullptr;
  return first;
}
}  // namespace

void ObjectTapIcon::SetRectTransform(engine::ui::RectTransform* rect) { m_rectTransform = rect; }

void ObjectTapIcon::Setup(GameManager* gameMgr, OBJECT_KIND targetKind) {
  // The canvas may not have placed itself yet on this frame; the world
  // origin must be read through its current placement.
  if (const auto* ui = gameObject()->GetComponentInParent<engine::ui::RectTransform>()) ui->SyncHierarchy();
  engine::Transform& t = transform();
  t.SetPosition(engine::Vector3(0.f));
  t.SetRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  m_targetTransform = gameMgr ? FindTarget(*gameMgr, targetKind) : nullptr;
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
  // Without a camera or a canvas there is no place on screen to follow.
  const engine::Camera* camera = engine::Camera::main();
  const engine::ui::RectTransform* canvas = m_canvasRectTransform.Get();
  if (!camera || !canvas) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(target.position());
  // Behind the camera the projection comes out mirrored; the marker waits
  // where it was until the object is in front again.
  if (!(screen.z > 0.f)) return;
  engine::Vector2 local(0.f);
  if (!engine::ui::ScreenPointToLocalPointInRectangle(*canvas, engine::Vector2(screen), local)) return;
  rect->transform().SetLocalPosition({local.x, local.y, 0.f});
}

}  // namespace Veltrane
