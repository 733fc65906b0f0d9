// The game scene's hub for the stage in play: it counts the targets and the
// lit targets, keeps the play state, shows the lit / total counter, looks up
// object, beam and hit-spark templates, relays target-icon requests and
// switches the player's input with the state. One per game scene.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/stage/laser_type.h"
#include "game/stage/object_kind.h"
#include "game/stage/object_table.h"

namespace engine::ui {
class RectTransform;
class Text;
}

namespace Veltrane {

class FocusCountUIController;
class PlayerController;
class StageManager;
class TutorialManager;

class GameManager : public engine::Behaviour {
  ENGINE_COMPONENT(GameManager)
 public:
  enum STATE : int32_t { _IDLE = 0, PLAY = 1, CLEAR = 2 };

  void StartGame();
  void OnClear();
  bool IsClear() const;
  bool IsCompleted() const;
  bool IsPlay() const;
  void AddFocusCountMax();
  void AddFocusHitCount(int count);
  void SetCompleteTextImageColor(LaserTypes::LASER_TYPE type);

  // Templates; none (with the warnings of the lookups) when missing.
  engine::GameObject* GetObjectTemplate(OBJECT_KIND kind);
  engine::GameObject* GetLaserTemplate(LaserTypes::LASER_TYPE type);
  engine::GameObject* GetLaserHitSparkTemplate(LaserTypes::LASER_TYPE type);

  // Target-counter icons.
  void CreateFocusIcon();
  int SetFocusIconColor(LaserTypes::LASER_TYPE type, int index);
  void RequestFocusIconScaling(int index);
  void SetFocusIconInactive(int index);

  engine::Transform* GetObjectTransform(OBJECT_KIND kind);

  LaserTypes::LASER_TYPE CompleteTextImageColor() const { return m_completeTextImageColor; }
  // The game UI canvas's rectangle, for markers placed over objects.
  engine::ui::RectTransform* CanvasRectTransform() const;
  STATE state() const { return m_state; }
  int focusCountMax() const { return m_focusCountMax; }
  int focusHitCount() const { return m_focusHitCount; }

  // Scene settings.
  void SetObjectTable(std::shared_ptr<ObjectTable> table) { m_objectTable = std::move(table); }
  void SetClearText(engine::ui::Text* text);
  void SetPlayerController(PlayerController* controller);
  void SetFocusCountUIController(FocusCountUIController* controller);
  void SetHeaderUI(engine::GameObject* header) { m_headerUI = header; }
  void SetStageManager(StageManager* stageMgr);
  void SetCanvasRectTransform(engine::ui::RectTransform* canvas);
  void SetTutorialManager(TutorialManager* tutorialMgr);

 protected:
  void Start() override;
  void Update() override;

 private:
  void ChangeState(STATE state);
  void UpdateClearText();
  void SetHeaderUIActive(bool active);
  bool IsTutorialActive() const;

  int m_focusCountMax = 0;
  int m_focusHitCount = 0;
  std::shared_ptr<ObjectTable> m_objectTable;
  engine::Ref<engine::ui::Text> m_clearText;
  engine::Ref<PlayerController> m_playerController;
  engine::Ref<FocusCountUIController> m_focusCountUIController;
  STATE m_state = _IDLE;
  engine::Ref<engine::GameObject> m_headerUI;
  engine::Ref<StageManager> m_stageMgrRef;
  LaserTypes::LASER_TYPE m_completeTextImageColor = LaserTypes::RED;
  engine::Ref<TutorialManager> m_turorialMgrRef;
  engine::Ref<engine::ui::RectTransform> m_canvasRectTransform;
  // What the counter text shows now, so it is rebuilt only on a change.
  int m_shownHitCount = -1;
  int m_shownCountMax = -1;
};

}  // namespace Veltrane
