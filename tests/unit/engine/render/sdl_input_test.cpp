// The window's events as engine input: one pointer from the mouse or a
// finger, each gesture once, y flipped; keys; window actions.
#include <gtest/gtest.h>

#include <SDL.h>

#include "backends/sdl/sdl_window.h"
#include "engine/input/input.h"

namespace {

using Action = engine::sdl::SdlEventTranslator::Action;

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
  }
  return e;
}

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = device;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

struct SdlInput : ::testing::Test {
  engine::sdl::SdlEventTranslator translator;
  engine::InputState input;
  // A high-DPI window: 360 x 640 points, 720 x 1280 pixels.
  void SetUp() override { translator.SetSizes(360, 640, 720, 1280); }
  void Feed(const SDL_Event& e) { EXPECT_EQ(translator.Handle(e, input), Action::None); }
};

TEST_F(SdlInput, MouseDrivesThePointerInDrawablePixelsFromTheBottomLeft) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(1, 1279)) << "the top-left pixel";
  input.EndFrame();
  Feed(Mouse(SDL_MOUSEMOTION, 180, 320));
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(361, 639));
  EXPECT_TRUE(input.pointerHeld());
  Feed(Mouse(SDL_MOUSEBUTTONUP, 359, 639));
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(719, 1));
  input.EndFrame();
  // Other buttons are not the pointer.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(input.pointerIsDown());
}

TEST_F(SdlInput, EachGestureArrivesOnceFromWhicheverDeviceMadeIt) {
  // A touch screen's finger, and the mouse events SDL may make from it.
  Feed(Finger(SDL_FINGERDOWN, 0.25f, 0.75f));
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 90, 480, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(180, 320));
  input.EndFrame();
  // A second finger and the real mouse cannot take the pointer over.
  Feed(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));
  Feed(Finger(SDL_FINGERMOTION, 0.9f, 0.1f, 8));
  Feed(Mouse(SDL_MOUSEMOTION, 10, 10));
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(180, 320));
  Feed(Finger(SDL_FINGERMOTION, 0.5f, 0.5f));
  EXPECT_EQ(input.pointerPosition(), engine::Vector2(360, 640));
  Feed(Finger(SDL_FINGERUP, 0.9f, 0.9f, 8));
  EXPECT_FALSE(input.pointerUp()) << "not the finger that holds the pointer";
  Feed(Mouse(SDL_MOUSEBUTTONUP, 90, 480, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(input.pointerUp());
  Feed(Finger(SDL_FINGERUP, 0.5f, 0.5f));
  EXPECT_TRUE(input.pointerUp());
  input.EndFrame();

  // A mouse click, and the touch events SDL may make from it.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Feed(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 0, SDL_MOUSE_TOUCHID));
  EXPECT_TRUE(input.pointerDown());
  input.EndFrame();
  Feed(Finger(SDL_FINGERUP, 0.1f, 0.1f, 0, SDL_MOUSE_TOUCHID));
  EXPECT_FALSE(input.pointerUp());
  Feed(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EXPECT_TRUE(input.pointerUp());
}

TEST_F(SdlInput, LosingFocusLetsGoOfTheHeldPointer) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  input.EndFrame();
  EXPECT_EQ(translator.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), input), Action::FocusLost);
  EXPECT_TRUE(input.pointerUp());
  input.EndFrame();
  // The button's own release, when it comes later, changes nothing.
  Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
  EXPECT_FALSE(input.pointerUp());
  EXPECT_EQ(translator.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED), input), Action::FocusGained);
}

TEST_F(SdlInput, KeysAndWindowActions) {
  Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape));
  Feed(Key(SDL_KEYUP, SDLK_ESCAPE));
  EXPECT_FALSE(input.GetKey(engine::Key::Escape));
  input.EndFrame();
  Feed(Key(SDL_KEYDOWN, SDLK_AC_BACK));
  EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape)) << "a phone's back button is Escape";
  input.EndFrame();

  EXPECT_EQ(translator.Handle(Key(SDL_KEYDOWN, SDLK_F11), input), Action::ToggleFullscreen);
  EXPECT_EQ(translator.Handle(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), input), Action::ToggleFullscreen);
  EXPECT_FALSE(input.GetKey(engine::Key::Return)) << "Alt+Enter is not the game's Enter";
  Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
  EXPECT_TRUE(input.GetKey(engine::Key::Return));

  EXPECT_EQ(translator.Handle(Window(SDL_WINDOWEVENT_CLOSE), input), Action::Quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(translator.Handle(quit, input), Action::Quit);
  EXPECT_EQ(translator.Handle(Window(SDL_WINDOWEVENT_SIZE_CHANGED), input), Action::Resized);
}

// The desktop's camera keys and the wheel: each key of a pair means one
// thing, and a wheel turn lasts one frame.
TEST_F(SdlInput, ArrowsZoomKeysAndTheWheel) {
  const std::pair<SDL_Keycode, engine::Key> keys[] = {
      {SDLK_LEFT, engine::Key::Left},    {SDLK_RIGHT, engine::Key::Right},  {SDLK_UP, engine::Key::Up},
      {SDLK_DOWN, engine::Key::Down},    {SDLK_PLUS, engine::Key::Plus},    {SDLK_EQUALS, engine::Key::Plus},
      {SDLK_KP_PLUS, engine::Key::Plus}, {SDLK_MINUS, engine::Key::Minus}, {SDLK_KP_MINUS, engine::Key::Minus},
  };
  for (const auto& [sdl, key] : keys) {
    Feed(Key(SDL_KEYDOWN, sdl));
    EXPECT_TRUE(input.GetKeyDown(key)) << SDL_GetKeyName(sdl);
    Feed(Key(SDL_KEYUP, sdl));
    EXPECT_FALSE(input.GetKey(key)) << SDL_GetKeyName(sdl);
    input.EndFrame();
  }

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  Feed(wheel);
  Feed(wheel);
  EXPECT_FLOAT_EQ(input.scrollDelta(), 2.f) << "notches of one frame add up";
  input.EndFrame();
  EXPECT_FLOAT_EQ(input.scrollDelta(), 0.f);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other sign
  Feed(wheel);
  EXPECT_FLOAT_EQ(input.scrollDelta(), -1.f);
  input.EndFrame();
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  wheel.wheel.which = SDL_TOUCH_MOUSEID;
  Feed(wheel);
  EXPECT_FLOAT_EQ(input.scrollDelta(), 0.f) << "a wheel made up from touches is dropped";
}

// The default window on a display's usable area: shrunk with its shape kept
// when it would not fit (a 1280-pixel-tall window on a 1080-pixel screen
// opened partly off it), never grown, and centred in that area.
TEST(WindowFit, ShrinksToTheUsableAreaKeepingItsShapeAndCentres) {
  using engine::sdl::FitToUsableArea;
  using engine::sdl::WindowBox;
  struct Case {
    const char* name;
    int width, height;
    WindowBox usable, expected;
  };
  const Case cases[] = {
      {"fits already", 720, 1280, {0, 0, 2560, 1440}, {920, 80, 720, 1280}},
      {"taller than a 1080 screen", 720, 1280, {0, 0, 1920, 1080}, {681, 43, 558, 993}},
      {"a panel takes the top", 720, 1280, {0, 32, 1920, 1048}, {689, 74, 542, 964}},
      {"a second display to the right", 720, 1280, {1920, 0, 1920, 1080}, {2601, 43, 558, 993}},
      {"too wide for a small screen", 1920, 1080, {0, 0, 1366, 768}, {55, 31, 1256, 706}},
      {"no usable area reported", 720, 1280, {0, 0, 0, 0}, {-360, -640, 720, 1280}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToUsableArea(c.width, c.height, c.usable), c.expected) << c.name;
}

}  // namespace
