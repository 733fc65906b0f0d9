// Writes screenshots as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// `rgba` holds width x height pixels, rows from the top down. Answers
// false (and logs a warning naming the path) when the file cannot be
// written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::gl
