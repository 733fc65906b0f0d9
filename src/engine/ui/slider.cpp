/*
 * Keeps a value inside a range and mirrors it in the anchors of the fill and handle. Setters,
 * range edits and the pointer all change the value through Set, which constrains, stores, redraws
 * and then notifies. A pointer position first becomes a fraction of the drag area.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/conversions.h"

namespace engine::ui {

float Slider::Constrain(float v) const {
  // The ends may be given in reverse, and std::clamp needs them in order.
  const float lo = std::min(m_min, m_max), hi = std::max(m_min, m_max);
  v = std::clamp(v, lo, hi);
  return m_wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  // NaN never compares; keep the old value instead of spreading it.
  if (std::isnan(v)) return;
  const float next = Constrain(v);
  if (next == m_value) {
    // The value can stay put while its fraction moves: 5 is 0.5 of 0..10 but 0.25 of 0..20, so the
    // anchors are set again.
    UpdateVisuals();
    return;
  }
  m_value = next;
  UpdateVisuals();
  if (notify) m_onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
  m_min = m_wholeNumbers ? std::round(v) : v;
  Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
  m_max = m_wholeNumbers ? std::round(v) : v;
  Set(m_value, true);
}

void Slider::SetWholeNumbers(bool on) {
  m_wholeNumbers = on;
  // The ends are rounded before the value, so rounding after the clamp in Constrain cannot leave
  // the range.
  if (on) {
    m_min = std::round(m_min);
    m_max = std::round(m_max);
  }
  Set(m_value, true);
}

void Slider::SetDirection(Direction d) {
  m_direction = d;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A reversed range still works: 8 between 10 and 0 gives 0.2.
  if (m_max == m_min) return 0.f;
  return (m_value - m_min) / (m_max - m_min);
}

void Slider::SetNormalizedValue(float t) { SetValue(m_min + (m_max - m_min) * std::clamp(t, 0.f, 1.f)); }

void Slider::SetFillRect(RectTransform* rect) {
  m_fillRect = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  m_handleRect = rect;
  UpdateVisuals();
}

// With n at 0.25, a left-to-right fill spans 0 to 0.25 and a right-to-left one 0.75 to 1.
void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int axis = horizontal() ? 0 : 1;
  if (RectTransform* fill = m_fillRect.Get()) {
    Vector2 lo(0.f), hi(1.f);
    if (reversed())
      lo[axis] = 1.f - n;
    else
      hi[axis] = n;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = m_handleRect.Get()) {
    Vector2 lo(0.f), hi(1.f);
    lo[axis] = hi[axis] = reversed() ? 1.f - n : n;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(const Vector2& screen) {
  const RectTransform* area = m_dragArea ? m_dragArea.Get() : rectTransform();
  if (!area) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(*area, screen, local)) return;
  const Rect r = area->rect();
  const int axis = horizontal() ? 0 : 1;
  const float length = r.size()[axis];
  if (length <= 0.f) return;
  float t = std::clamp((local[axis] - r.min()[axis]) / length, 0.f, 1.f);
  // Mirrors the flip in UpdateVisuals, so the handle follows the pointer.
  if (reversed()) t = 1.f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const Vector2& screen) {
  // Listeners of the press run before the value jumps to it.
  Selectable::OnPointerDown(screen);
  SetFromPointer(screen);
}

void Slider::OnDrag(const Vector2& screen) { SetFromPointer(screen); }

}  // namespace engine::ui
