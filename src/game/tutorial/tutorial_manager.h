// Runs the tutorial of the stage in play, if it has one. The stage manager
// calls Setup while it builds the stage: the manager picks the tutorial by
// level and stage, creates it from the tutorial table under its UI node and
// shows its first screen; with no tutorial for the stage it deactivates
// itself. While it is active the player's input is the tutorial's to
// switch (the game manager leaves it off at the start of play); a tap on
// the overlay moves the tutorial on, and once the last screen is left the
// manager gives the player control and hides itself. Clearing the stage
// hides it too.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/tutorial/tutorial_table.h"

namespace engine {
class Transform;
}

namespace Veltrane {

class GameManager;
class PlayerController;
class TutorialObject;

class TutorialManager : public engine::Behaviour {
  ENGINE_COMPONENT(TutorialManager)
 public:
  // Zero-based indices of the stage being built.
  void Setup(int levelIndex, int stageIndex);
  // Bound to a tap on the tutorial's overlay.
  void OnTapScreen();
  void SetPlayerControlEnable(bool enabled);
  bool IsActive() const;

  // The tutorial made for this stage, or none.
  TutorialObject* tutorial() const;

  // Scene settings.
  void SetTutorialTable(std::shared_ptr<TutorialTable> table) { m_tutorialTable = std::move(table); }
  // The UI node the tutorial is created under; the manager's own node, so
  // that hiding the manager hides the tutorial.
  void SetParent(engine::Transform* parent);
  void SetPlayerController(PlayerController* controller);
  void SetGameManager(GameManager* gameMgr);

 protected:
  void Start() override;
  void Update() override;

 private:
  static int GetTutorialID(int level, int stage);
  void OnTutorialDone();
  // A tutorial that cannot be shown must not keep the stage from play.
  void GiveUpSetup();

  std::shared_ptr<TutorialTable> m_tutorialTable;
  engine::Ref<TutorialObject> m_tutorial;
  engine::Ref<engine::Transform> m_parent;
  engine::Ref<PlayerController> m_playerController;
  engine::Ref<GameManager> m_gameMgrRef;
};

}  // namespace Veltrane
