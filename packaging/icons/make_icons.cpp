// Writes the game's application icon (content/app_icon.h, the shapes of the
// scalable icon beside this file) as PNGs of the sizes a desktop asks for.
//   glintmaze-icons OUTDIR NAME SIZE...   writes OUTDIR/SIZExSIZE/apps/NAME.png
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/app_icon.h"

namespace {

bool WriteIcon(const std::filesystem::path& file, int size) {
  const std::vector<uint8_t> rgba = content::app_icon::Paint(size);
  return stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: glintmaze-icons OUTDIR NAME SIZE...\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 4096) {
      std::fprintf(stderr, "glintmaze-icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    const std::filesystem::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!WriteIcon(dir / (name + ".png"), size)) {
      std::fprintf(stderr, "glintmaze-icons: cannot write %s\n", (dir / (name + ".png")).c_str());
      return 1;
    }
  }
  return 0;
}
