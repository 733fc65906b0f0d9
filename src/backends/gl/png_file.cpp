/*
 * Saves RGBA pixels as a PNG, refusing a buffer whose size disagrees with its dimensions.
 */
#include "backends/gl/png_file.h"

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace engine::gl {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widened before multiplying, so the product isn't computed in int; 2 x 3 pixels need 24 bytes.
  const bool sized =
      width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
  if (!sized || !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    Log::Write(LogLevel::Warning, "Warning - WritePng() - Cannot write " + path + "...");
    return false;
  }
  return true;
}

}  // namespace engine::gl
