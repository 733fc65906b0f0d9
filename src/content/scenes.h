// Registers the game's scenes with the engine, the way scene files would
// be listed in a build; each builder assembles its scene's objects.
#pragma once

#include <string>

#include "content/game_scene.h"
#include "content/menu_placeholder.h"
#include "engine/core/engine.h"

namespace content {

// The scene the game opens with: straight into play, on the player's first
// open stage, until the menu draws (the placeholder menu is only text and
// buttons, which the renderer does not draw yet).
inline constexpr const char* kFirstScene = kGameScene;

void RegisterScenes(engine::Engine& engine);

}  // namespace content
