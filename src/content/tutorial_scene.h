// The tutorial part of the game scene: the tutorial manager on a full-screen
// element of the game canvas, over everything built on the canvas before
// it, and the layer the tap markers live on, made the canvas's first child
// (the tap lecture puts its marker there, under the HUD, where it stays
// after the tutorial is hidden). Hands the manager to the stage manager,
// which sets it up with the stage, and to the game manager, which asks it
// whether to give the player control when play starts.
#pragma once

#include "engine/core/engine.h"

namespace Veltrane {
class GameManager;
class PlayerController;
class StageManager;
class TutorialManager;
}  // namespace Veltrane

namespace content {

Veltrane::TutorialManager* BuildTutorial(engine::Engine& e, engine::GameObject* canvas,
                                         Veltrane::StageManager* stageMgr, Veltrane::GameManager* gameMgr,
                                         Veltrane::PlayerController* player);

}  // namespace content
