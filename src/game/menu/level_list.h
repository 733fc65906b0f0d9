// The menu panel with one button per level of the menu's stage table, made
// on the panel's first frame from the saved stage records (once per load of
// the menu scene). A tap on an open level fills the stage list with its
// stages, shows it and hides this panel; a tap on a locked level only
// swings its button.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/stage/stage_data.h"

namespace engine::ui {
class Button;
}

namespace Veltrane {

class MenuScene;
class StageList;

class LevelList : public engine::Behaviour {
  ENGINE_COMPONENT(LevelList)
 public:
  int levelCount() const { return m_levelCount; }
  const std::vector<engine::Ref<engine::GameObject>>& items() const { return m_items; }

  // Locked unless some stage of the level has a record that is not locked;
  // stages without a record are passed over.
  static bool IsLock(const LevelData& level);

  // Scene settings.
  void SetContent(engine::Transform* content);
  void SetLevelButtonTemplate(engine::GameObject* tpl) { m_levelButtonTemplate = tpl; }
  void SetStageList(StageList* stageList);
  void SetMenuSceneRef(MenuScene* menu);
  engine::Transform* content() const { return m_content.Get(); }

 protected:
  void Start() override { Setup(); }

 private:
  void Setup();
  int GetLevelCount() const;
  void RemoveItems();
  void CreateItems();
  void OnSelectLevel(engine::ui::Button* button);
  void SetStageListActive(bool enabled);
  void SetActive(bool enabled);

  engine::Ref<engine::Transform> m_content;
  engine::Ref<engine::GameObject> m_levelButtonTemplate;
  int m_levelCount = 0;
  std::vector<engine::Ref<engine::GameObject>> m_items;
  engine::Ref<StageList> m_stageList;
  engine::Ref<MenuScene> m_menuSceneRef;
};

}  // namespace Veltrane
