#include "backends/sdl/sdl_open_url.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/log.h"
#include "engine/platform/open_url.h"

namespace engine::sdl {

bool OpenUrl(const std::string& url) {
  // Whatever is handed on reaches another program: the same check as the
  // opener's, for callers that come here directly.
  if (!UrlOpener::IsWebUrl(url)) {
    Log::Write(LogLevel::Warning, "Warning - OpenUrl() - Not a web address: \"" + url + "\"...");
    return false;
  }
#ifdef __EMSCRIPTEN__
  // SDL's own window.open answers success even when the pop-up is blocked,
  // and leaves the new tab a handle on the game's page.
  const int opened = EM_ASM_INT(
      {
        var w = window.open(UTF8ToString($0), '_blank');
        if (!w) return 0;
        try { w.opener = null; } catch (e) {}
        return 1;
      },
      url.c_str());
  if (opened) return true;
  Log::Write(LogLevel::Warning, "Warning - OpenUrl() - The browser did not open " + url + "...");
  return false;
#else
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  Log::Write(LogLevel::Warning, std::string("Warning - OpenUrl() - Cannot open ") + url + ": " + SDL_GetError() + "...");
  return false;
#endif
}

}  // namespace engine::sdl
