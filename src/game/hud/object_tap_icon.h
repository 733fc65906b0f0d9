// A UI marker that keeps itself over one object of the stage on screen,
// chosen by object kind, until the stage is cleared. The tutorial's tap
// lecture creates one to show the player what to tap.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"

namespace engine::ui {
class RectTransform;
}

namespace Veltrane {

class GameManager;

class ObjectTapIcon : public engine::Behaviour {
  ENGINE_COMPONENT(ObjectTapIcon)
 public:
  // Called right after the marker is created.
  void Setup(GameManager* gameMgr, OBJECT_KIND targetKind);
  // The same for one given object (the hint's next tap).
  void Setup(GameManager* gameMgr, engine::Transform* target);

  // Template setting: the marker's own rect transform.
  void SetRectTransform(engine::ui::RectTransform* rect);

  engine::Transform* targetTransform() const { return m_targetTransform.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetupFocusPosition(const engine::Transform& target);

  engine::Ref<engine::Transform> m_targetTransform;
  engine::Ref<engine::ui::RectTransform> m_canvasRectTransform;
  engine::Ref<engine::ui::RectTransform> m_rectTransform;
  engine::Ref<GameManager> m_gameMgrRef;
};

}  // namespace Veltrane
