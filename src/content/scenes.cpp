#include "content/scenes.h"

#include "content/game_scene.h"

namespace content {

void RegisterScenes(engine::Engine& engine) {
  engine.sceneManager().Register(kGameScene, BuildGameScene);
}

}  // namespace content
