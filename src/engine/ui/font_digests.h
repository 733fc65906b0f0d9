// The SHA-256 digests of the font files the game ships, recorded by the
// build from the files it installs (the definition is generated; see
// cmake/Fonts.cmake).
#pragma once

#include <string_view>

namespace engine::ui {

// Lower-case hex, or empty for a file name the build has no record of.
std::string_view RecordedFontDigest(std::string_view fileName);

}  // namespace engine::ui
