// A tutorial screen that dims the view except for a see-through hole kept
// over one object of the stage (chosen by kind; for a move container the
// object it carries). It may let the player touch the stage while it
// shows, and may end itself after a time. With no object to follow the
// hole stays where the template put it, which is how a screen points at a
// fixed part of the HUD.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"
#include "game/tutorial/tutorial_screen.h"

namespace engine {
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace Veltrane {

class TutorialFocusScreen : public TutorialScreen {
  ENGINE_COMPONENT(TutorialFocusScreen)
 public:
  void Setup(GameManager* gameMgr, TutorialManager* tutorialMgr) override;
  void OnActive() override;
  void OnInactive() override;
  bool IsEndSelf() override { return m_isEnd; }

  // Template settings.
  void SetTargetObjectKind(OBJECT_KIND kind) { m_tagetObjectKind = kind; }
  void SetUnmaskRectTransform(engine::ui::RectTransform* hole);
  // Seconds until the screen ends itself; negative: it waits for a tap.
  void SetTotalTime(float seconds) { m_totalTime = seconds; }
  void SetPlayerControlEnabled(bool enabled) { m_isPlayerControlEnabled = enabled; }

  OBJECT_KIND targetObjectKind() const { return m_tagetObjectKind; }
  engine::Transform* targetTransform() const { return m_targetTransform.Get(); }
  float timer() const { return m_timer; }

 protected:
  void OnUpdate() override;

 private:
  void SetupFocus(GameManager* gameMgr);
  void SetupFocusPosition(const engine::Transform& target);

  OBJECT_KIND m_tagetObjectKind = _NONE;
  engine::Ref<engine::ui::RectTransform> m_unmaskRectTransform;
  engine::Ref<engine::Transform> m_targetTransform;
  engine::Ref<engine::ui::RectTransform> m_canvasRectTransform;
  float m_timer = 0.f;
  float m_totalTime = 2.f;
  bool m_isPlayerControlEnabled = false;
  bool m_isEnd = false;
  engine::Ref<TutorialManager> m_tutorialMgrRef;
};

}  // namespace Veltrane
