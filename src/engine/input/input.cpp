#include "engine/input/input.h"

#include "engine/core/engine.h"

namespace engine {

void InputState::PointerPress(const Vector2& pos) {
  m_pointerPosition = pos;
  if (m_pointerIsDown) return;
  m_pointerIsDown = true;
  m_pointerDown = true;
}

void InputState::PointerMove(const Vector2& pos) { m_pointerPosition = pos; }

void InputState::PointerRelease(const Vector2& pos) {
  m_pointerPosition = pos;
  if (!m_pointerIsDown) return;
  if (m_pointerDown) {
    // Pressed and released within one frame: let the frame see the press,
    // the next one the release, so no tap is lost or left hanging.
    m_releasePending = true;
    return;
  }
  m_pointerIsDown = false;
  m_pointerUp = true;
  m_pointerHeld = false;
}

void InputState::KeyDown(Key k) {
  const auto i = static_cast<size_t>(k);
  if (!m_keys[i]) m_keysDown[i] = true;
  m_keys[i] = true;
}

void InputState::KeyUp(Key k) { m_keys[static_cast<size_t>(k)] = false; }

void InputState::EndFrame() {
  // A press seen this frame counts as held from the next frame on.
  m_pointerDown = false;
  m_pointerUp = false;
  m_keysDown.reset();
  m_scroll = 0.f;
  if (m_releasePending) {
    m_releasePending = false;
    m_pointerIsDown = false;
    m_pointerUp = true;
  }
  m_pointerHeld = m_pointerIsDown;
}

namespace {
const InputState* Current() {
  Engine* e = Engine::Current();
  return e ? &e->input() : nullptr;
}
}  // namespace

namespace Input {
bool GetPointerDown() { auto* s = Current(); return s && s->pointerDown() && !s->gestureCapturedByUi(); }
bool GetPointer() { auto* s = Current(); return s && s->pointerHeld() && !s->gestureCapturedByUi(); }
bool GetPointerUp() { auto* s = Current(); return s && s->pointerUp() && !s->releaseCapturedByUi(); }
Vector2 pointerPosition() { auto* s = Current(); return s ? s->pointerPosition() : Vector2(0.f); }
float scrollDelta() { auto* s = Current(); return s ? s->scrollDelta() : 0.f; }
bool GetKeyDown(Key k) { auto* s = Current(); return s && s->GetKeyDown(k); }
bool GetKey(Key k) { auto* s = Current(); return s && s->GetKey(k); }
}  // namespace Input

}  // namespace engine
