// The one place a window gets its GL context, for the game and the stage
// editor alike: desktop OpenGL 3.3 core, or OpenGL ES 3.0 where that is the
// platform's GL (WebGL 2 in a browser), double-buffered with a depth buffer.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine::sdl {

struct GlWindowRequest {
  const char* title = "Glintmaze";
  bool centred = true;  // else at (x, y) on the screen
  int x = 0, y = 0;
  int width = 720;
  int height = 1280;
  uint32_t extraFlags = 0;  // SDL_WINDOW_* beyond OpenGL, resizable and high-DPI
  bool vsync = true;
};

struct GlWindow {
  SDL_Window* window = nullptr;
  void* context = nullptr;  // SDL_GLContext
};

// Opens the window and makes its context current; SDL's video subsystem
// must be started. On failure nothing is left open and `error` says why.
bool CreateGlWindow(const GlWindowRequest& request, GlWindow& out, std::string& error);
// Closes what CreateGlWindow opened; safe on an empty one.
void DestroyGlWindow(GlWindow& gl);

}  // namespace engine::sdl
