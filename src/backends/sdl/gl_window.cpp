/*
 * Opens an SDL window with a GL context and closes the pair again. The GL attributes are set
 * first, because SDL reads them when it creates the window and context; the handles reach the
 * caller only when both exist.
 */
#include "backends/sdl/gl_window.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

bool CreateGlWindow(const GlWindowRequest& request, GlWindow& out, std::string& error) {
  out = {};
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  const char* kind = "OpenGL ES 3.0";
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  const char* kind = "OpenGL 3.3 core";
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws straight into the window, depth tested.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | request.extraFlags;
  const int x = request.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.x;
  const int y = request.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : request.y;
  // Sizes below 1 are raised to 1.
  SDL_Window* window =
      SDL_CreateWindow(request.title, x, y, std::max(request.width, 1), std::max(request.height, 1), flags);
  if (!window) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    // The message is built before the window is destroyed, as later SDL calls may replace the
    // error text.
    error = std::string("cannot make an ") + kind + " context (" + SDL_GetError() + ")";
    SDL_DestroyWindow(window);
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. If vsync is
  // refused, the window runs without it.
  if (!request.vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  out.window = window;
  out.context = context;
  return true;
}

void DestroyGlWindow(GlWindow& gl) {
  // The context goes before the window it was made for.
  if (gl.context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl.context));
  if (gl.window) SDL_DestroyWindow(gl.window);
  gl = {};
}

}  // namespace engine::sdl
