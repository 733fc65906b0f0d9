#include "backends/sdl/sdl_open_url.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine::sdl {

bool OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Write(LogLevel::Warning, std::string("Warning - OpenUrl() - Cannot open ") + url + ": " + SDL_GetError() + "...");
  return false;
}

}  // namespace engine::sdl
