// Web pages opened through SDL: the desktop's browser (SDL runs xdg-open
// with the address as its one argument, no shell), or a new tab in the
// page's browser.
#pragma once

#include <string>

namespace engine::sdl {

// A handler for UrlOpener. Takes only what UrlOpener::IsWebUrl accepts and
// answers whether the address could be handed on; in a browser a blocked
// pop-up answers false.
bool OpenUrl(const std::string& url);

}  // namespace engine::sdl
