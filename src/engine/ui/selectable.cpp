/*
 * Turns the gestures reported by the EventSystem into listener calls and works out how a control
 * should be drawn, with IsInteractable gating state() and the enter and exit events but not down,
 * up or click.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Selectable::Selectable(const Selectable& other)
    : Component(other),
      m_enabled(other.m_enabled),
      m_interactable(other.m_interactable),
      m_onPointerDown(other.m_onPointerDown),
      m_onPointerUp(other.m_onPointerUp),
      m_onPointerEnter(other.m_onPointerEnter),
      m_onPointerExit(other.m_onPointerExit) {}

bool Selectable::IsInteractable() const {
  const GameObject* obj = gameObject();
  return m_enabled && m_interactable && obj && obj->engine() && !obj->IsDestroyed() && obj->activeInHierarchy();
}

Selectable::State Selectable::state() const {
  if (!IsInteractable()) return State::Disabled;
  // A press counts only while hovered, so one that has slid off draws as Normal until the pointer
  // returns.
  if (m_hovered) return m_pressed ? State::Pressed : State::Highlighted;
  return State::Normal;
}

RectTransform* Selectable::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Selectable::OnPointerDown(const Vector2&) { m_onPointerDown.Invoke(); }

void Selectable::OnPointerUp(const Vector2&) { m_onPointerUp.Invoke(); }

void Selectable::SetHovered(bool hovered) {
  if (m_hovered == hovered) return;
  // Stored before the events fire, and even when they are withheld, so a listener reading state()
  // sees the new hover.
  m_hovered = hovered;
  // One switched off while the finger was on it leaves quietly.
  if (IsInteractable()) (hovered ? m_onPointerEnter : m_onPointerExit).Invoke();
}

void Button::OnPointerClick() { m_onClick.Invoke(); }

}  // namespace engine::ui
