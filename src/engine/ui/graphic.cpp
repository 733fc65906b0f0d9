/*
 * Works out whether a graphic shows and whether a screen point hits it, looking up its
 * RectTransform and root canvas afresh on each call. Attaching and detaching keep the
 * EventSystem's list in step.
 */
#include "engine/ui/graphic.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rootCanvas() : nullptr;
}

bool Graphic::IsDrawn() const {
  const GameObject* obj = gameObject();
  if (!m_enabled || !obj->engine() || obj->IsDestroyed() || !obj->activeInHierarchy()) return false;
  const Canvas* c = canvas();
  return c && c->IsDrawing();
}

bool Graphic::Raycast(const Vector2& screen) const {
  if (!m_raycastTarget || !IsDrawn()) return false;
  // IsDrawn has already found a canvas through the RectTransform, so the pointer is not null here.
  return rectTransform()->ContainsScreenPoint(screen) && RaycastLocationValid(screen);
}

void Graphic::OnAttach(Engine& engine) { engine.Get<EventSystem>().Add(this); }

void Graphic::OnDetach(Engine& engine) { engine.Get<EventSystem>().Remove(this); }

}  // namespace engine::ui
