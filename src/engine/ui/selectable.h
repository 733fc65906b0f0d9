// Base of the UI controls the pointer works (buttons, sliders). The UI
// EventSystem sends a control the pointer gestures that begin over one of
// its graphics (its own object's or its children's, the nearest control up
// the hierarchy taking them) and keeps its pressed / highlighted state for
// drawing.
//
// The pointer is treated as a finger: it is over something only while it is
// down, so a control is entered when a press lands on it or a held pointer
// slides onto it, and left when the pointer slides off or is released.
// Events of one release come in the order up, click, exit.
//
// A control that is not interactable (or disabled, or inactive) takes no
// events, but its graphics still catch the press, so the stage never sees it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/event.h"

namespace engine::ui {

class RectTransform;

class Selectable : public Component {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }
  bool interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  // Enabled, interactable, live and active.
  bool IsInteractable() const;

  // What to draw: Pressed while a press that began here is held over it,
  // Highlighted while a held pointer is over it otherwise.
  State state() const;

  RectTransform* rectTransform() const;

  Event<>& onPointerDown() { return m_onPointerDown; }
  Event<>& onPointerUp() { return m_onPointerUp; }
  Event<>& onPointerEnter() { return m_onPointerEnter; }
  Event<>& onPointerExit() { return m_onPointerExit; }

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);

  // Called by the EventSystem. The base fires the matching events.
  virtual void OnPointerDown(const Vector2& screen);
  // Every later frame of a gesture that began here, wherever the pointer is.
  virtual void OnDrag(const Vector2&) {}
  virtual void OnPointerUp(const Vector2& screen);
  // On release over the control the press began on.
  virtual void OnPointerClick() {}

 private:
  friend class EventSystem;
  void SetHovered(bool hovered);

  bool m_enabled = true;
  bool m_interactable = true;
  // Gesture state kept by the EventSystem; never copied.
  bool m_pressed = false;
  bool m_hovered = false;
  Event<> m_onPointerDown;
  Event<> m_onPointerUp;
  Event<> m_onPointerEnter;
  Event<> m_onPointerExit;
};

// A push button: a release over the button the press began on clicks it.
class Button : public Selectable {
  ENGINE_COMPONENT(Button)
 public:
  Button() = default;
  Event<>& onClick() { return m_onClick; }

 protected:
  void OnPointerClick() override;

 private:
  Event<> m_onClick;
};

}  // namespace engine::ui
