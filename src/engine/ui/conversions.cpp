/*
 * Maps points between screen pixels, canvas units and an element's own space.
 * ScreenPointToLocalPointInRectangle() does the core work, following a ray through the pixel to
 * the element's plane; the hit test and the marker placement build on it. It syncs the element's
 * hierarchy before reading the transform.
 */
#include "engine/ui/conversions.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Vector2 ScreenToCanvasPoint(const Canvas& canvas, const Vector2& screen) {
  const RectTransform* rt = canvas.rectTransform();
  if (!rt) return screen / canvas.scaleFactor();
  Vector2 local(0.f);
  ScreenPointToLocalPointInRectangle(*rt, screen, local);
  // Moves the origin from the pivot to the lower-left corner: a 1080 x 1920 rectangle pivoted at
  // its centre has min (-540, -960), so local (0, 0) becomes (540, 960).
  return local - rt->rect().min();
}

Vector2 CanvasToScreenPoint(const Canvas& canvas, const Vector2& canvasPoint) {
  const RectTransform* rt = canvas.rectTransform();
  if (!rt) return canvasPoint * canvas.scaleFactor();
  rt->SyncHierarchy();
  const Vector2 local = canvasPoint + rt->rect().min();
  return Vector2(rt->transform().TransformPoint(Vector3(local, 0.f)));
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen, Vector2& local) {
  rect.SyncHierarchy();
  const Transform& t = rect.transform();
  const Vector3 scale = t.lossyScale();
  if (scale.x == 0.f || scale.y == 0.f) return false;
  // The screen looks along +z at the UI; meet the element's plane there.
  const Vector3 normal = t.forward();
  const Vector3 origin(screen.x, screen.y, 0.f);
  const float facing = normal.z;
  if (std::abs(facing) < 1e-6f) return false;
  // Solves dot(origin + along * z - position, normal) = 0 for along; an unrotated element at z 5
  // gives 5.
  const float along = glm::dot(t.position() - origin, normal) / facing;
  const Vector3 hit = t.InverseTransformPoint(origin + Vector3(0.f, 0.f, along));
  local = Vector2(hit);
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen) {
  Vector2 local;
  // The point is set only on success, so the conversion must stay left of the &&.
  return ScreenPointToLocalPointInRectangle(rect, screen, local) && rect.rect().Contains(local);
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& world) {
  return camera ? Vector2(camera->WorldToScreenPoint(world)) : Vector2(world);
}

bool PlaceOverWorldPoint(RectTransform& element, const Camera& camera, const Vector3& world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  // Written as a negation so that a NaN depth is refused too.
  if (!(screen.z > 0.f)) return false;
  const Vector2 pixel(screen);
  // Without a parent, local space is world space, so the pixel itself is the position.
  Vector2 local(pixel);
  if (const Transform* parent = element.transform().parent()) {
    if (const RectTransform* parentRect = parent->gameObject()->GetComponent<RectTransform>()) {
      if (!ScreenPointToLocalPointInRectangle(*parentRect, pixel, local)) return false;
    } else {
      local = Vector2(parent->InverseTransformPoint(Vector3(pixel, 0.f)));
    }
  }
  element.transform().SetLocalPosition({local.x, local.y, 0.f});
  return true;
}

}  // namespace engine::ui
