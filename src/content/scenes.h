// Registers the game's scenes with the engine, the way scene files would
// be listed in a build; each builder assembles its scene's objects.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace content {

// The scene the game opens with. Until the menu exists the game opens
// straight into play, on the first stage of the table.
inline constexpr const char* kFirstScene = "Game";

void RegisterScenes(engine::Engine& engine);

}  // namespace content
