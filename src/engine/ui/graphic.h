// Base of everything the UI draws (images, texts): a colour, an enabled
// flag and whether it catches the pointer (raycastTarget). A graphic is
// drawn, and can be hit, while it is enabled, its object is live and active
// and it sits under an enabled root canvas with a RectTransform on its own
// object. A hit graphic blocks the pointer whatever its colour, so a fully
// transparent image still works as a touch area.
//
// Graphics register with the engine's UI EventSystem while they are live,
// which hit-tests them and hands them to the renderer in drawing order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }
  const Color& color() const { return m_color; }
  void SetColor(const Color& c) { m_color = c; }
  bool raycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool on) { m_raycastTarget = on; }

  RectTransform* rectTransform() const;
  // The root canvas the graphic draws on, or null.
  Canvas* canvas() const;
  bool IsDrawn() const;
  // Whether a press at this screen point lands on the graphic: it is drawn,
  // a raycast target, and the point is inside its rectangle.
  bool Raycast(const Vector2& screen) const;

 protected:
  Graphic(const Color& color, bool raycastTarget) : m_color(color), m_raycastTarget(raycastTarget) {}
  Graphic(const Graphic&) = default;

  // A point inside the rectangle that still does not hit (cut-outs).
  virtual bool RaycastLocationValid(const Vector2&) const { return true; }

  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;

 private:
  bool m_enabled = true;
  Color m_color;
  bool m_raycastTarget;
};

}  // namespace engine::ui
