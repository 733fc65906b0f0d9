// The game's window: an SDL2 window with an OpenGL 3.3 core context,
// resizable, portrait by default, high-DPI aware (the engine's screen is
// the drawable size in pixels), with F11 / Alt+Enter for fullscreen.
//
// SdlEventTranslator turns SDL events into the engine's input: the left
// mouse button and the first finger both drive the one primary pointer,
// each gesture exactly once (touch-made mouse events and mouse-made touch
// events are ignored), with y flipped so the origin is bottom-left. It is
// separate from the window so it can be fed events without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class InputState;
}

namespace engine::sdl {

class SdlEventTranslator {
 public:
  enum class Action { None, Quit, ToggleFullscreen, Resized, FocusLost, FocusGained };

  // Window size in SDL's window coordinates and the drawable size in
  // pixels; mouse positions are scaled from one to the other.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  // Feeds one event into `input` and says what the window must do.
  Action Handle(const SDL_Event& event, InputState& input);
  // Lets go of a held pointer (the window lost focus mid-gesture).
  void ReleasePointer(InputState& input);

 private:
  enum class Owner { None, Mouse, Finger };
  Vector2 FromWindow(float x, float y) const;
  Vector2 FromTouch(float x, float y) const;

  Owner m_owner = Owner::None;
  int64_t m_finger = 0;
  int m_windowWidth = 1, m_windowHeight = 1;
  int m_drawableWidth = 1, m_drawableHeight = 1;
};

struct WindowOptions {
  int width = 720;
  int height = 1280;
  // Shrink the size (keeping its shape) to fit the display's usable area,
  // and centre the window there: for the default size, which may be
  // taller than the screen. A size the player asked for is kept.
  bool fitDisplay = false;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Glintmaze";
  // The X11 WM_CLASS and the Wayland app id, so the desktop matches the
  // window to its entry (StartupWMClass) and icon. The environment's
  // SDL_VIDEO_X11_WMCLASS / SDL_VIDEO_WAYLAND_WMCLASS win when set.
  std::string windowClass = "io.github.glintmaze.Glintmaze";
};

// A window's place on the desktop, in SDL's window coordinates.
struct WindowBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowBox&) const = default;
};
// `width` x `height` scaled down (never up, shape kept) to fit inside
// `usable` less a margin for the window's frame, centred in it.
WindowBox FitToUsableArea(int width, int height, const WindowBox& usable);

class SdlWindow {
 public:
  enum class OpenResult { Ok, NoDisplay, Failed };

  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and makes its GL context current. NoDisplay when
  // SDL finds no video device at all; Failed (with SDL's reason in
  // `error`) when the window or the context cannot be made.
  OpenResult Open(const WindowOptions& options, std::string& error);
  void Close();
  bool isOpen() const { return m_window != nullptr; }

  // Handles every pending event: input into `input`, resizes, fullscreen,
  // focus. Answers false once the player has closed the window.
  bool PumpEvents(InputState& input);
  void Swap();
  // Sleeps until an event comes or `seconds` pass (a window in the
  // background has nothing to do in between).
  void WaitForEvent(double seconds);
  // The window's icon: a square RGBA picture, rows from the top.
  void SetIcon(int size, const std::vector<uint8_t>& rgba);
  void ToggleFullscreen();
  bool fullscreen() const;

  int drawableWidth() const { return m_drawableWidth; }
  int drawableHeight() const { return m_drawableHeight; }
  float dpi() const { return m_dpi; }
  bool focused() const { return m_focused; }
  // Focus changes since the last call (the frame loop pauses the sound).
  bool TakeFocusChange(bool& focused);

 private:
  void RefreshSizes();

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;  // SDL_GLContext
  bool m_videoStarted = false;
  bool m_hadContext = false;
  SdlEventTranslator m_translator;
  int m_drawableWidth = 0, m_drawableHeight = 0;
  float m_dpi = 96.f;
  bool m_focused = true;
  bool m_focusChanged = false;
};

}  // namespace engine::sdl
