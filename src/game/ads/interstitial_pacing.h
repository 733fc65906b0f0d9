// How often an interstitial may interrupt the game: at most once every
// `stageInterval` stage clears. The count lives with the engine, so it
// carries over the scene reloads between stages. The result panel's buttons
// ask WantsInterstitial when pressed; the advert's opening resets the count.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace Veltrane {

class InterstitialPacing : public engine::Subsystem {
 public:
  // The pacing of the current engine, or null without one.
  static InterstitialPacing* Current() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->Get<InterstitialPacing>() : nullptr;
  }

  // Values below 1 count as 1: an advert may follow every clear.
  void SetStageInterval(int stages) { m_stageInterval = stages < 1 ? 1 : stages; }
  int stageInterval() const { return m_stageInterval; }
  int stagesSinceAdvert() const { return m_stagesSinceAdvert; }

  // A result button of `resultScene` was pressed. Its clear counts once,
  // however many of its buttons are pressed; answers whether this button,
  // which asks for an advert when `buttonAsks`, should get one now.
  bool WantsInterstitial(engine::Component* resultScene, bool buttonAsks) {
    if (resultScene && m_countedScene.Get() != resultScene) {
      m_countedScene = resultScene;
      ++m_stagesSinceAdvert;
    }
    return buttonAsks && m_stagesSinceAdvert >= m_stageInterval;
  }

  // An interstitial has opened: the next one waits a whole interval.
  void OnAdvertShown() { m_stagesSinceAdvert = 0; }

 private:
  int m_stageInterval = 3;
  int m_stagesSinceAdvert = 0;
  engine::Ref<engine::Component> m_countedScene;
};

}  // namespace Veltrane
