#include "content/scenes.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
  // Until the menu and game scenes exist the game opens an empty world.
  engine.sceneManager().Register(kFirstScene, [](engine::Engine&) {});
}

}  // namespace content
