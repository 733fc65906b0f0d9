// Registers the game's scenes with the engine, the way scene files would
// be listed in a build; each builder assembles its scene's objects.
#pragma once

#include <string>

#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "engine/core/engine.h"

namespace content {

// The scene the game opens with: the menu, which loads the save data and
// opens stages before anything is played.
inline constexpr const char* kFirstScene = kMenuScene;

void RegisterScenes(engine::Engine& engine);

}  // namespace content
