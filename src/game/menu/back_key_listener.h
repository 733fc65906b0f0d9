// The window's back action (the Escape key) as an event: a press calls the
// listeners once. The scene builders bind it to the scene's own way back
// (the menu goes one panel back, the game scene goes home). Ignored while
// its scene fades out to the next one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event.h"

namespace Veltrane {

class SceneBase;

class BackKeyListener : public engine::Behaviour {
  ENGINE_COMPONENT(BackKeyListener)
 public:
  engine::ui::Event<>& onBack() { return m_onBack; }

  // Scene settings.
  void SetScene(SceneBase* scene);

 protected:
  void Update() override;

 private:
  engine::Ref<SceneBase> m_scene;
  engine::ui::Event<> m_onBack;
};

}  // namespace Veltrane
