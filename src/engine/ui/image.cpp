/*
 * Keeps an image's list of holes and derives from it the rectangles to leave undrawn and the
 * presses to let through. Each hole's state is checked again on every call, so one that stops
 * cutting is skipped but stays listed and can cut again later.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/conversions.h"

namespace engine::ui {

RectTransform* Hole::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

bool Hole::IsCutting() const {
  const GameObject* obj = gameObject();
  return m_enabled && !obj->IsDestroyed() && obj->activeInHierarchy() && rectTransform();
}

void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.f, 1.f); }

void Image::AddHole(Hole* hole) {
  if (!hole) return;
  if (std::find(m_holes.begin(), m_holes.end(), hole) == m_holes.end()) m_holes.emplace_back(hole);
}

bool Image::RemoveHole(Hole* hole) {
  auto it = std::find(m_holes.begin(), m_holes.end(), hole);
  if (!hole || it == m_holes.end()) return false;
  m_holes.erase(it);
  return true;
}

void Image::GetHoleRects(std::vector<Rect>& out) const {
  const Canvas* own = canvas();
  for (const Ref<Hole>& ref : m_holes) {
    const Hole* hole = ref.Get();
    // IsCutting also makes sure there is a RectTransform, which the lines below dereference.
    if (!hole || !hole->IsCutting()) continue;
    // Through the screen, so a hole kept under another canvas still lines
    // up with this overlay.
    Vector2 corners[4];
    hole->rectTransform()->GetScreenCorners(corners);
    if (own)
      for (Vector2& p : corners) p = ScreenToCanvasPoint(*own, p);
    // All four corners count, since rotation can make any of them the lowest: a 100 by 100 hole
    // turned 45 degrees gives bounds about 141 wide.
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& p : corners) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    out.push_back(Rect::MinMax(lo, hi));
  }
}

bool Image::RaycastLocationValid(const Vector2& screen) const {
  for (const Ref<Hole>& ref : m_holes) {
    const Hole* hole = ref.Get();
    // Returning false makes Graphic::Raycast miss this image.
    if (hole && hole->passesPointer() && hole->IsCutting() && hole->rectTransform()->ContainsScreenPoint(screen))
      return false;
  }
  return true;
}

}  // namespace engine::ui
