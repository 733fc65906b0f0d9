/*
 * Owns SDL's video subsystem, the window and its GL context, and turns SDL's event queue into
 * engine input. PumpEvents drains the queue, passing each event to the translator, which updates
 * the InputState itself and returns an action for what only the window can do. The translator
 * converts positions with the sizes RefreshSizes last gave it, so these are refreshed on opening,
 * on a resize and on a fullscreen switch. Focus changes are remembered until TakeFocusChange
 * collects them.
 */
#include "backends/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>

#include "backends/sdl/quiet_stderr.h"
#include "engine/input/input.h"

namespace engine::sdl {

namespace {

// Answers false and leaves `out` unset for a key that has no engine counterpart, so callers must
// test the answer before using it.
bool MapKey(SDL_Keycode key, Key& out) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button arrives as this
      out = Key::Escape;
      return true;
    case SDLK_BACKSPACE:
      out = Key::Backspace;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::Return;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_z:
      out = Key::Z;
      return true;
    case SDLK_LCTRL:
      out = Key::LeftCtrl;
      return true;
    case SDLK_RCTRL:
      out = Key::RightCtrl;
      return true;
    case SDLK_LALT:
      out = Key::LeftAlt;
      return true;
    case SDLK_RALT:
      out = Key::RightAlt;
      return true;
    case SDLK_F11:
      out = Key::F11;
      return true;
    case SDLK_LEFT:
      out = Key::Left;
      return true;
    case SDLK_RIGHT:
      out = Key::Right;
      return true;
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_PLUS:
    // The equals key counts as plus, so zooming in needs no Shift on layouts where the two share a
    // key.
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      out = Key::Plus;
      return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      out = Key::Minus;
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- SdlEventTranslator -------------------------------------------------------

void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // At least 1 each, so FromWindow never divides by zero when a window reports no size.
  m_windowWidth = std::max(windowWidth, 1);
  m_windowHeight = std::max(windowHeight, 1);
  m_drawableWidth = std::max(drawableWidth, 1);
  m_drawableHeight = std::max(drawableHeight, 1);
}

Vector2 SdlEventTranslator::FromWindow(float x, float y) const {
  // The middle of the pixel, in drawable pixels from the bottom-left.
  const float sx = static_cast<float>(m_drawableWidth) / static_cast<float>(m_windowWidth);
  const float sy = static_cast<float>(m_drawableHeight) / static_cast<float>(m_windowHeight);
  // With an 800x600 window on a 1600x1200 drawable both scales are 2: a click at (0, 0) becomes
  // (1, 1199) and one at (799, 599) becomes (1599, 1).
  return {(x + 0.5f) * sx, (static_cast<float>(m_windowHeight) - y - 0.5f) * sy};
}

// SDL counts y from the top here too, so it is flipped: on a 720x1280 drawable a touch at (0.5,
// 0.25) lands at (360, 960).
Vector2 SdlEventTranslator::FromTouch(float x, float y) const {
  // Fingers come as fractions of the window.
  return {x * static_cast<float>(m_drawableWidth), (1.f - y) * static_cast<float>(m_drawableHeight)};
}

void SdlEventTranslator::ReleasePointer(InputState& input) {
  // Does nothing when no gesture is held. Otherwise the release lands where the pointer last was,
  // as there is no event position to use, and clearing the owner makes the gesture's own late
  // button or finger release go ignored.
  if (m_owner == Owner::None) return;
  input.PointerRelease(input.pointerPosition());
  m_owner = Owner::None;
}

// m_owner decides which device drives the pointer: the first press claims it, and it takes the
// same device's release (for touch, the same finger's) or a loss of focus to free it. A second
// finger that lands meanwhile stays ignored even after the first one lifts, until it is put down
// anew.
SdlEventTranslator::Action SdlEventTranslator::Handle(const SDL_Event& e, InputState& input) {
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return Action::Quit;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return Action::Resized;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A gesture cut off by another window must not stay held.
          ReleasePointer(input);
          return Action::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return Action::FocusGained;
        default:
          return Action::None;
      }
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // Alt+Enter is used up here, so the game gets no Return press for it, while F11 is also
      // passed on as a key. Repeats are dropped, or holding the keys would flip the window back
      // and forth.
      if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
        if (e.key.repeat) return Action::None;
        if (k == SDLK_F11) input.KeyDown(Key::F11);
        return Action::ToggleFullscreen;
      }
      if (Key key; MapKey(k, key)) input.KeyDown(key);
      return Action::None;
    }
    case SDL_KEYUP:
      if (Key key; MapKey(e.key.keysym.sym, key)) input.KeyUp(key);
      return Action::None;

    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Action::None;
      if (m_owner == Owner::None) {
        m_owner = Owner::Mouse;
        input.PointerPress(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return Action::None;
    case SDL_MOUSEMOTION:
      // Hover moves the pointer too, unless a finger holds it.
      if (e.motion.which == SDL_TOUCH_MOUSEID || m_owner == Owner::Finger) return Action::None;
      input.PointerMove(FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return Action::None;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Action::None;
      if (m_owner == Owner::Mouse) {
        m_owner = Owner::None;
        input.PointerRelease(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return Action::None;

    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return Action::None;
      const float notches = static_cast<float>(e.wheel.y);
      // SDL reports reversed values when the system flips scrolling; negating them gives the same
      // sign for the same turn of the wheel.
      input.Scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      return Action::None;
    }

    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Action::None;
      if (m_owner == Owner::None) {
        m_owner = Owner::Finger;
        m_finger = e.tfinger.fingerId;
        input.PointerPress(FromTouch(e.tfinger.x, e.tfinger.y));
      }
      return Action::None;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Action::None;
      if (m_owner == Owner::Finger && e.tfinger.fingerId == m_finger)
        input.PointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
      return Action::None;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Action::None;
      if (m_owner == Owner::Finger && e.tfinger.fingerId == m_finger) {
        m_owner = Owner::None;
        input.PointerRelease(FromTouch(e.tfinger.x, e.tfinger.y));
      }
      return Action::None;
    default:
      return Action::None;
  }
}

// --- SdlWindow ----------------------------------------------------------------

WindowBox FitToUsableArea(int width, int height, const WindowBox& usable) {
  // Room for a title bar and borders, which the usable area still counts.
  constexpr double kRoom = 0.92;
  const int w = std::max(width, 1), h = std::max(height, 1);
  double scale = 1.0;
  // The tighter side sets the scale, and 1.0 stops any enlarging; an empty usable area leaves the
  // size as asked. For 720x1280 in a usable 1920x1040 at (0, 40), the height gives 0.92 * 1040 /
  // 1280 = 0.7475, so the box is 538x956 at (691, 82).
  if (usable.width > 0 && usable.height > 0)
    scale = std::min({1.0, kRoom * usable.width / w, kRoom * usable.height / h});
  WindowBox box;
  // Truncation could take a very thin shape down to 0, so each side keeps at least 1.
  box.width = std::max(1, static_cast<int>(w * scale));
  box.height = std::max(1, static_cast<int>(h * scale));
  box.x = usable.x + (usable.width - box.width) / 2;
  box.y = usable.y + (usable.height - box.height) / 2;
  return box;
}

SdlWindow::~SdlWindow() { Close(); }

// Every failure after the video subsystem has started goes through Close, which takes down
// whatever was made so far, so a failed call leaves nothing half open and may be repeated.
SdlWindow::OpenResult SdlWindow::Open(const WindowOptions& options, std::string& error) {
  Close();
  // Each device speaks for itself: no mouse events made up from touches
  // nor touches from the mouse (the translator also drops any that slip
  // through).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Read when the video driver starts; a value in the environment stays.
  if (!options.windowClass.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
  }
  int started = 0;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (started != 0) {
    error = SDL_GetError();
    return OpenResult::NoDisplay;
  }
  m_videoStarted = true;
  // With no display SDL settles for its offscreen driver; that is a
  // display only when asked for by name (tests render through it).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  const bool virtualDriver = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  // With SDL_VIDEODRIVER=offscreen (in any letter case) the window opens; with it unset, or naming
  // a different driver, landing on offscreen counts as having no display.
  if (virtualDriver && !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
    error = "no display";
    Close();
    return OpenResult::NoDisplay;
  }

  // GL attributes must be set before SDL_CreateWindow, as the window's pixel format is chosen from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws straight into the window, depth tested.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // The centring values are markers SDL understands, not coordinates. They stay in force when no
  // fitting is asked for or the display's usable bounds cannot be read.
  WindowBox box{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                std::max(options.width, 1), std::max(options.height, 1)};
  if (SDL_Rect usable; options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    box = FitToUsableArea(options.width, options.height, {usable.x, usable.y, usable.w, usable.h});
  m_window = SDL_CreateWindow(options.title.c_str(), box.x, box.y, box.width, box.height, flags);
  if (!m_window) {
    // SDL's reason is copied before Close, whose own SDL calls could replace it.
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    Close();
    return OpenResult::Failed;
  }
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    error = std::string("cannot make an OpenGL 3.3 core context (") + SDL_GetError() + ")";
    Close();
    return OpenResult::Failed;
  }
  // Close does not reset this, so it holds across reopenings: from here on Close leaves the video
  // subsystem running.
  m_hadContext = true;
  SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
  // Interval 0 is set both when vsync is off and when the driver refuses 1, so swapping is not
  // left to the driver's default.
  if (!options.vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  float ddpi = 0.f;
  // Without a usable reading m_dpi keeps its earlier value, 96 at first.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) m_dpi = ddpi;
  // A change remembered from an earlier window must not be reported for this one.
  m_focused = true;
  m_focusChanged = false;
  RefreshSizes();
  return OpenResult::Ok;
}

void SdlWindow::Close() {
  // The context goes before the window it was made for. Each handle is cleared once released, so
  // closing twice, or after a partial opening, releases nothing a second time.
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  m_context = nullptr;
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  // Only a window that never opened gives the video subsystem back. Once
  // a GL context has lived, quitting video closes the X display, which
  // unloads the GL driver and strands its internal allocations, so leak
  // checkers report them; the process's exit reclaims all of it anyway.
  if (m_videoStarted && !m_hadContext) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  m_videoStarted = false;
}

// Needs an open window, which each caller makes sure of. When SDL gives no drawable size the
// window size stands in, making one window unit one pixel.
void SdlWindow::RefreshSizes() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  SDL_GL_GetDrawableSize(m_window, &m_drawableWidth, &m_drawableHeight);
  if (m_drawableWidth <= 0 || m_drawableHeight <= 0) {
    m_drawableWidth = ww;
    m_drawableHeight = wh;
  }
  m_translator.SetSizes(ww, wh, m_drawableWidth, m_drawableHeight);
}

bool SdlWindow::PumpEvents(InputState& input) {
  if (!m_window) return false;
  // A quit does not end the loop: the rest of the queue is still handled, so key and pointer
  // releases behind it reach the input.
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (m_translator.Handle(e, input)) {
      case SdlEventTranslator::Action::Quit:
        open = false;
        break;
      case SdlEventTranslator::Action::ToggleFullscreen:
        ToggleFullscreen();
        break;
      case SdlEventTranslator::Action::Resized:
        RefreshSizes();
        break;
      case SdlEventTranslator::Action::FocusLost:
        m_focused = false;
        m_focusChanged = true;
        break;
      case SdlEventTranslator::Action::FocusGained:
        m_focused = true;
        m_focusChanged = true;
        break;
      case SdlEventTranslator::Action::None:
        break;
    }
  }
  return open;
}

// Changes are merged, not queued: focus lost and regained between two calls gives a single true
// with `focused` true. `focused` is filled in even when the answer is false.
bool SdlWindow::TakeFocusChange(bool& focused) {
  focused = m_focused;
  const bool changed = m_focusChanged;
  m_focusChanged = false;
  return changed;
}

void SdlWindow::WaitForEvent(double seconds) {
  // The null event pointer leaves the event in the queue for the next PumpEvents. The wait is at
  // least 1 ms, as 0.0004 s would truncate to 0 and turn a waiting loop into a busy one.
  if (m_window) SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

void SdlWindow::SetIcon(int size, const std::vector<uint8_t>& rgba) {
  // A 64-pixel icon needs 64 * 64 * 4 = 16384 bytes; a shorter buffer is refused because SDL would
  // read past its end. Multiplying as size_t keeps a large size from overflowing int.
  if (!m_window || size <= 0 || rgba.size() < static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return;
  // The surface borrows the pixels instead of copying them, hence the const_cast, and it is freed
  // before `rgba` can go away. SDL only reads them to make the icon.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                            size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(m_window, surface);
  SDL_FreeSurface(surface);
}

void SdlWindow::Swap() {
  if (m_window) SDL_GL_SwapWindow(m_window);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test holds for
// desktop fullscreen too.
bool SdlWindow::fullscreen() const { return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::ToggleFullscreen() {
  if (!m_window) return;
  SDL_SetWindowFullscreen(m_window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Done at once instead of waiting for the resize event, so events later in the same queue are
  // converted with the sizes SDL reports after the switch.
  RefreshSizes();
}

}  // namespace engine::sdl
