// Where the game's data files live: the folder holding Resources/ (stage
// files, the stage table, colour tables). Looked up in this order:
//   1. the environment variable GLINTMAZE_ASSETS_DIR, when set and not empty;
//   2. "share/glintmaze/assets" beside the executable's folder (an installed
//      game), then "assets" next to the executable;
//   3. the source tree's assets folder the build was made from, while it exists;
//   4. "assets" in the working directory.
#pragma once

#include <filesystem>

namespace Veltrane {

std::filesystem::path AssetsDirectory();

}  // namespace Veltrane
