// One page of a tutorial. The tutorial (TutorialObject) shows its screens
// one at a time by activating the screen's object; the base screen only
// waits for a tap on the overlay, derived screens add behaviour through the
// virtual operations, which the tutorial calls in this order: Setup once
// when the tutorial is made, OnActive when the screen is shown, OnUpdate
// every frame while it shows, OnInactive when it is left. IsEndSelf lets a
// screen end without a tap.
#pragma once

#include "engine/core/component.h"

namespace Veltrane {

class GameManager;
class TutorialManager;

class TutorialScreen : public engine::Behaviour {
  ENGINE_COMPONENT(TutorialScreen)
 public:
  virtual void Setup(GameManager* gameMgr, TutorialManager* tutorialMgr);
  virtual void OnActive();
  virtual void OnInactive();
  virtual bool IsEndSelf();

 protected:
  virtual void OnUpdate();
  // Only the shown screen's object is active, so only it gets OnUpdate.
  void Update() override { OnUpdate(); }
};

}  // namespace Veltrane
