/*
 * Hands the scene manager a builder function for each scene name.
 */
#include "content/scenes.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
  engine.sceneManager().Register(kMenuScene, BuildMenuScene);
  engine.sceneManager().Register(kGameScene, BuildGameScene);
}

}  // namespace content
