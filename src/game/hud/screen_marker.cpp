/*
 * Picks the transform a marker follows and converts a world point, through the screen, into the
 * canvas's local coordinates.
 */
#include "game/hud/screen_marker.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/conversions.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_manager.h"

namespace Veltrane::ScreenMarker {

engine::Transform* FindTarget(GameManager& gameMgr, OBJECT_KIND kind) {
  if (kind == _NONE) return nullptr;
  engine::Transform* first = gameMgr.GetObjectTransform(kind);
  // The container itself may be missing, so it is checked before its child is taken.
  if (kind == MOVE_CONTAINER) return first ? first->GetChild(2) : nullptr;
  return first;
}

void PlaceOver(engine::Transform& marker, const engine::ui::RectTransform* canvas, const engine::Vector3& worldPoint) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !canvas) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPoint);
  // The negated comparison also turns away a NaN depth, which `screen.z <= 0.f` would let through.
  if (!(screen.z > 0.f)) return;
  engine::Vector2 local(0.f);
  if (!engine::ui::ScreenPointToLocalPointInRectangle(*canvas, engine::Vector2(screen), local)) return;
  marker.SetLocalPosition({local.x, local.y, 0.f});
}

}  // namespace Veltrane::ScreenMarker
