// Routes the pointer to the UI. At the start of every frame, before any
// Start or Update, the engine calls BeginFrame: the event system brings every
// UI element's Transform in line with its layout, finds the topmost graphic
// under the pointer and drives the controls (press, drag, release, click).
//
// A press that lands on a raycast-target graphic belongs to the UI for its
// whole gesture: engine::Input's GetPointerDown, GetPointer and GetPointerUp
// answer false for it, so behaviours that read the pointer (the player's
// taps) never see a press meant for a button. A press on empty space is left
// to them. The raw pointer stays readable through Engine::input().
//
// Topmost: the higher canvas sort order, then the later-created canvas, then
// the later graphic in the canvas's depth-first order (children over their
// parent, later siblings over earlier ones) — the order the UI is drawn in.
//
// Graphics, elements and canvases register here while they are live; the
// lists are walked in place, so a frame allocates nothing.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Hole;
class RectTransform;

class EventSystem : public Subsystem {
 public:
  EventSystem();

  // The event system of the current engine (made on first use), or null
  // when there is no engine.
  static EventSystem* Current();

  void BeginFrame(Engine& engine) override;

  // Whether the pointer was over a raycast-target graphic when this frame
  // began, pressed or not.
  bool IsPointerOverUi() const { return m_pointerOverUi; }
  // Whether the gesture now down began on the UI.
  bool IsPointerCaptured() const { return m_captured; }
  // The control the held gesture began on, or null.
  Selectable* pressedControl() const { return m_press.Get(); }

  // The topmost raycast-target graphic under a screen point, or null.
  Graphic* Raycast(const Vector2& screen) const;
  // Every drawn graphic, back to front; `out` is cleared first.
  void GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const;
  // Whether `a` draws over (and is hit before) `b`.
  static bool DrawsOver(const Graphic& a, const Graphic& b);
  // Every live canvas (root or nested), in no particular order.
  const std::vector<Canvas*>& canvases() const { return m_canvases; }

 private:
  friend class Canvas;
  friend class Graphic;
  friend class RectTransform;
  void Add(Graphic* g) { m_graphics.push_back(g); }
  void Remove(Graphic* g);
  void Add(RectTransform* r) { m_rects.push_back(r); }
  void Remove(RectTransform* r);
  void Add(Canvas* c) { m_canvases.push_back(c); }
  void Remove(Canvas* c);

  // The control that takes the gestures of a hit graphic, or null.
  static Selectable* HandlerOf(const Graphic* hit);
  void SetHover(Selectable* control);

  std::vector<Graphic*> m_graphics;
  std::vector<RectTransform*> m_rects;
  std::vector<Canvas*> m_canvases;
  Ref<Selectable> m_press;
  Ref<Selectable> m_hover;
  bool m_captured = false;
  bool m_pointerOverUi = false;
};

}  // namespace engine::ui
