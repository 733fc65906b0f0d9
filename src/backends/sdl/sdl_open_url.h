// Web pages opened through SDL (a new tab in a browser, the system's
// browser elsewhere).
#pragma once

#include <string>

namespace engine::sdl {

// Answers whether SDL could hand the address on.
bool OpenUrl(const std::string& url);

}  // namespace engine::sdl
