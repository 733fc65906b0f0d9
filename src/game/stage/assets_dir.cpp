#include "game/stage/assets_dir.h"

#include <cstdlib>
#include <system_error>

namespace Veltrane {

namespace fs = std::filesystem;

std::filesystem::path AssetsDirectory() {
  if (const char* env = std::getenv("GLINTMAZE_ASSETS_DIR"); env && *env) return fs::path(env);

  std::error_code ec;
  // An installed game reads its own data, even on the machine whose source
  // tree built it and still holds other (newer) stages.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    const fs::path dir = exe.parent_path();
    const fs::path installed = dir.parent_path() / "share" / "glintmaze" / "assets";
    if (fs::is_directory(installed, ec)) return installed;
    if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
  }

#ifdef GLINTMAZE_SOURCE_ASSETS_DIR
  // A developer build runs against the tree it was built from.
  if (const fs::path source(GLINTMAZE_SOURCE_ASSETS_DIR); fs::is_directory(source, ec)) return source;
#endif
  return fs::path("assets");
}

}  // namespace Veltrane
