// Input of one frame: the primary pointer (mouse left button or first
// finger), the mouse wheel and a few keys. Backends feed events before the frame; the frame
// reads the state; edges clear when the frame ends.
// Screen positions are pixels with the origin at the bottom-left corner.
#pragma once

#include <bitset>

#include "engine/core/math.h"

namespace engine {

enum class Key {
  Escape,
  Backspace,
  Return,
  Space,
  Z,
  LeftCtrl,
  RightCtrl,
  LeftAlt,
  RightAlt,
  F11,
  Left,
  Right,
  Up,
  Down,
  Plus,   // '+', '=' (the same key unshifted) and the keypad's plus
  Minus,  // '-' and the keypad's minus
  Count
};

class InputState {
 public:
  // Backend side.
  void PointerPress(const Vector2& pos);
  void PointerMove(const Vector2& pos);
  void PointerRelease(const Vector2& pos);
  void KeyDown(Key k);
  void KeyUp(Key k);
  // Wheel notches turned this frame: positive away from the player.
  void Scroll(float notches) { m_scroll += notches; }
  // Called by the engine at the end of every frame.
  void EndFrame();

  // UI side: the UI claims the pointer. `gesture`: the gesture now down
  // began on the UI, so the facade's down and held read false; `release`:
  // this frame's release ends a gesture that began on the UI, so the
  // facade's up reads false. The two differ when one gesture ends and the
  // next begins within a frame.
  void SetPointerCapturedByUi(bool gesture, bool release) {
    m_gestureCapturedByUi = gesture;
    m_releaseCapturedByUi = release;
  }
  bool gestureCapturedByUi() const { return m_gestureCapturedByUi; }
  bool releaseCapturedByUi() const { return m_releaseCapturedByUi; }

  // The raw pointer, UI presses included; game code reads the facade.
  bool pointerDown() const { return m_pointerDown; }   // pressed this frame
  bool pointerHeld() const { return m_pointerHeld; }   // down, pressed in an earlier frame
  bool pointerUp() const { return m_pointerUp; }       // released this frame
  bool pointerIsDown() const { return m_pointerIsDown; }
  const Vector2& pointerPosition() const { return m_pointerPosition; }
  float scrollDelta() const { return m_scroll; }
  bool GetKeyDown(Key k) const { return m_keysDown[static_cast<size_t>(k)]; }
  bool GetKey(Key k) const { return m_keys[static_cast<size_t>(k)]; }

 private:
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  bool m_pointerDown = false;
  bool m_pointerHeld = false;
  bool m_pointerUp = false;
  bool m_pointerIsDown = false;
  bool m_releasePending = false;
  bool m_gestureCapturedByUi = false;
  bool m_releaseCapturedByUi = false;
  Vector2 m_pointerPosition{0.f};
  float m_scroll = 0.f;
  std::bitset<kKeys> m_keys;
  std::bitset<kKeys> m_keysDown;
};

// Facade over the current engine's input, for game code. The pointer
// answers only for gestures the UI did not take.
namespace Input {
bool GetPointerDown();
bool GetPointer();  // held: pressed in an earlier frame and still down
bool GetPointerUp();
Vector2 pointerPosition();
float scrollDelta();  // wheel notches this frame, positive away from the player
bool GetKeyDown(Key k);
bool GetKey(Key k);
}  // namespace Input

}  // namespace engine
