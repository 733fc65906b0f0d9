// A slider: a value between a minimum and a maximum, optionally whole
// numbers only, set by pressing and dragging along the slider's rectangle
// (or a drag area of its own). Listeners hear every change of value, from
// the pointer or from SetValue; SetValueWithoutNotify changes it quietly.
//
// The slider shows its value through two optional elements it re-anchors:
// a fill that covers the track from the start up to the value and a handle
// that sits at the value.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Slider : public Selectable {
  ENGINE_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Slider() = default;

  float minValue() const { return m_min; }
  void SetMinValue(float v);
  float maxValue() const { return m_max; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return m_wholeNumbers; }
  void SetWholeNumbers(bool on);
  Direction direction() const { return m_direction; }
  void SetDirection(Direction d);

  float value() const { return m_value; }
  // Clamped to the range and rounded when whole numbers are asked for;
  // listeners hear the new value when it differs from the old one.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as a fraction of the range, 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  Event<float>& onValueChanged() { return m_onValueChanged; }

  RectTransform* fillRect() const { return m_fillRect.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* handleRect() const { return m_handleRect.Get(); }
  void SetHandleRect(RectTransform* rect);
  // Where the pointer is measured; the slider's own rectangle when unset.
  RectTransform* dragArea() const { return m_dragArea.Get(); }
  void SetDragArea(RectTransform* rect) { m_dragArea = rect; }

 protected:
  void OnPointerDown(const Vector2& screen) override;
  void OnDrag(const Vector2& screen) override;

 private:
  void Set(float v, bool notify);
  float Constrain(float v) const;
  void SetFromPointer(const Vector2& screen);
  void UpdateVisuals();
  bool horizontal() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft; }
  bool reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

  float m_min = 0.f;
  float m_max = 1.f;
  float m_value = 0.f;
  bool m_wholeNumbers = false;
  Direction m_direction = Direction::LeftToRight;
  Ref<RectTransform> m_fillRect;
  Ref<RectTransform> m_handleRect;
  Ref<RectTransform> m_dragArea;
  Event<float> m_onValueChanged;
};

}  // namespace engine::ui
