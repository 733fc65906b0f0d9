// A tutorial screen that shows the player what to tap: when shown it puts a
// tap marker (ObjectTapIcon) over one object of the stage, chosen by kind,
// gives the player control and ends at once. The marker lives outside the
// tutorial, under the first child of the UI root, and keeps to its object
// until the stage is cleared.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"
#include "game/tutorial/tutorial_screen.h"

namespace Veltrane {

class TutorialTapLectureScreen : public TutorialScreen {
  ENGINE_COMPONENT(TutorialTapLectureScreen)
 public:
  void Setup(GameManager* gameMgr, TutorialManager* tutorialMgr) override;
  void OnActive() override;
  void OnInactive() override;
  bool IsEndSelf() override { return m_isEnd; }

  // Template settings.
  void SetTargetObjectKind(OBJECT_KIND kind) { m_tagetObjectKind = kind; }
  // The marker's template; its root carries an ObjectTapIcon.
  void SetTargetIconTemplate(engine::GameObject* tpl) { m_targetIconTemplate = tpl; }

  OBJECT_KIND targetObjectKind() const { return m_tagetObjectKind; }

 private:
  void CreateTargetIcon(GameManager* gameMgr, const engine::GameObject* tpl);

  OBJECT_KIND m_tagetObjectKind = _NONE;
  engine::Ref<TutorialManager> m_tutorialMgrRef;
  engine::Ref<engine::GameObject> m_targetIconTemplate;
  engine::Ref<GameManager> m_gameMgrRef;
  bool m_isEnd = false;
};

}  // namespace Veltrane
