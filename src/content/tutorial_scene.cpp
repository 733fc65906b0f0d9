#include "content/tutorial_scene.h"

#include "content/tutorial_assets.h"
#include "content/ui_build.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "game/tutorial/tutorial_manager.h"

namespace content {

Veltrane::TutorialManager* BuildTutorial(engine::Engine& e, engine::GameObject* canvas,
                                         Veltrane::StageManager* stageMgr, Veltrane::GameManager* gameMgr,
                                         Veltrane::PlayerController* player) {
  using ui_build::Place;
  // The tap lecture places its marker under the first child of the UI root,
  // and the marker works in the canvas's own coordinates: a full-screen
  // layer, first, so it also draws under the HUD.
  engine::GameObject* markers = ui_build::Element(e, "TapMarkers", canvas, Place::Fill());
  markers->transform().SetSiblingIndex(0);

  engine::GameObject* obj = ui_build::Element(e, "TutorialManager", canvas, Place::Fill());
  auto* manager = obj->AddComponent<Veltrane::TutorialManager>();
  manager->SetTutorialTable(TutorialAssets::Of(e).table());
  manager->SetParent(&obj->transform());
  manager->SetPlayerController(player);
  manager->SetGameManager(gameMgr);
  if (stageMgr) stageMgr->SetTutorialManager(manager);
  if (gameMgr) gameMgr->SetTutorialManager(manager);
  return manager;
}

}  // namespace content
