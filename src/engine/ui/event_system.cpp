#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

namespace {

int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent(); t = t->parent()) ++d;
  return d;
}

// Negative when `a` comes before `b` in depth-first order (a parent before
// its children, siblings in order), positive after, 0 for the same node or
// separate trees.
int CompareHierarchy(const Transform* a, const Transform* b) {
  if (a == b) return 0;
  const int depthA = Depth(a), depthB = Depth(b);
  const Transform* x = a;
  const Transform* y = b;
  for (int d = depthA; d > depthB; --d) x = x->parent();
  for (int d = depthB; d > depthA; --d) y = y->parent();
  if (x == y) return depthA > depthB ? 1 : -1;  // one lies under the other
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  if (!x->parent()) return 0;
  return x->GetSiblingIndex() < y->GetSiblingIndex() ? -1 : 1;
}

int ComponentIndex(const Component* c) {
  const auto& list = c->gameObject()->components();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) return static_cast<int>(i);
  return -1;
}

}  // namespace

EventSystem::EventSystem() {
  // A menu or a game HUD fits without growing.
  m_graphics.reserve(512);
  m_rects.reserve(512);
  m_canvases.reserve(16);
}

EventSystem* EventSystem::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Get<EventSystem>() : nullptr;
}

void EventSystem::Remove(Graphic* g) { std::erase(m_graphics, g); }

void EventSystem::Remove(RectTransform* r) { std::erase(m_rects, r); }

void EventSystem::Remove(Canvas* c) { std::erase(m_canvases, c); }

bool EventSystem::DrawsOver(const Graphic& a, const Graphic& b) {
  const Canvas* ca = a.canvas();
  const Canvas* cb = b.canvas();
  if (ca != cb) {
    if (!ca || !cb) return ca != nullptr;
    if (ca->sortOrder() != cb->sortOrder()) return ca->sortOrder() > cb->sortOrder();
    return ca->creationOrder() > cb->creationOrder();
  }
  if (const int order = CompareHierarchy(&a.transform(), &b.transform()); order != 0) return order > 0;
  // Two graphics on one object draw in component order.
  return ComponentIndex(&a) > ComponentIndex(&b);
}

Graphic* EventSystem::Raycast(const Vector2& screen) const {
  Graphic* best = nullptr;
  for (Graphic* g : m_graphics)
    if (g->Raycast(screen) && (!best || DrawsOver(*g, *best))) best = g;
  return best;
}

void EventSystem::GetGraphicsInDrawOrder(std::vector<Graphic*>& out) const {
  out.clear();
  for (Graphic* g : m_graphics)
    if (g->IsDrawn()) out.push_back(g);
  std::sort(out.begin(), out.end(), [](const Graphic* a, const Graphic* b) { return DrawsOver(*b, *a); });
}

Selectable* EventSystem::HandlerOf(const Graphic* hit) {
  if (!hit) return nullptr;
  const Canvas* canvas = hit->canvas();
  for (const Transform* t = &hit->transform(); t; t = t->parent()) {
    const GameObject* obj = t->gameObject();
    for (const auto& c : obj->components()) {
      auto* s = dynamic_cast<Selectable*>(c.get());
      if (s && s->enabled()) return s;
    }
    // The gesture does not bubble out of the canvas it landed on.
    if (canvas && obj == canvas->gameObject()) break;
  }
  return nullptr;
}

void EventSystem::SetHover(Selectable* control) {
  if (control && !control->IsInteractable()) control = nullptr;
  Selectable* old = m_hover.Get();
  if (old == control) return;
  m_hover = control;
  if (old) old->SetHovered(false);
  if (control) control->SetHovered(true);
}

void EventSystem::BeginFrame(Engine& engine) {
  for (const RectTransform* r : m_rects) r->SyncTransform();

  InputState& input = engine.input();
  const Vector2 pos = input.pointerPosition();
  Graphic* top = Raycast(pos);
  Selectable* over = HandlerOf(top);
  m_pointerOverUi = top != nullptr;

  // A release comes before a press of the same frame: the old gesture ended
  // before the new one began.
  bool releaseCaptured = false;
  if (input.pointerUp()) {
    releaseCaptured = m_captured;
    m_captured = false;
    if (Selectable* press = m_press.Get()) {
      m_press = nullptr;
      press->m_pressed = false;
      if (press->IsInteractable()) {
        press->OnPointerUp(pos);
        if (over == press && press->IsInteractable()) press->OnPointerClick();
      }
    }
    SetHover(nullptr);
  }

  if (input.pointerDown()) {
    m_captured = top != nullptr;
    m_press = nullptr;
    SetHover(over);
    if (over && over->IsInteractable()) {
      m_press = over;
      over->m_pressed = true;
      over->OnPointerDown(pos);
    }
  } else if (input.pointerHeld()) {
    SetHover(over);
    if (Selectable* press = m_press.Get()) {
      if (press->IsInteractable()) {
        press->OnDrag(pos);
      } else {
        // Switched off mid-gesture: it will not hear the release either.
        press->m_pressed = false;
        m_press = nullptr;
      }
    }
  } else if (!input.pointerIsDown()) {
    m_captured = false;
  }

  input.SetPointerCapturedByUi(m_captured, releaseCaptured);
}

}  // namespace engine::ui
