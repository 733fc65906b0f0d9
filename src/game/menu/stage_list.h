// The menu panel with the stages of one level as a grid of buttons, made
// afresh from the saved records each time a level is chosen. A tap on an
// open stage plays the menu's next sound and asks the menu to change to the
// game scene; once that scene has loaded, a scene-loaded handler hands the
// chosen stage, with its level and stage indices, to the new scene's stage
// manager. A tap on a locked stage only swings its button. The header shows
// the level's number picture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "game/stage/stage_data.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace Veltrane {

class MenuScene;

class StageList : public engine::Behaviour {
  ENGINE_COMPONENT(StageList)
 public:
  // The texture property of the header material that shows the number.
  static constexpr const char* kMainTextureProperty = "_MainTexture";
  // On the locked button of a stage whose file could not be loaded.
  static constexpr const char* kCannotBeLoadedText = "cannot be loaded";

  // Fills the panel with the stages of `level` (0-based).
  void Setup(int level);

  int levelIndex() const { return m_levelIndex; }
  int stageIndex() const { return m_stageIndex; }
  const std::vector<engine::Ref<engine::GameObject>>& items() const { return m_items; }
  // Whether a hand-over to the next game scene is waiting for its load.
  bool HasPendingHandOver() const;

  // Hands stage (level, stage) of `table` to the loaded scene's stage
  // manager; each missing piece logs its warning and stops the hand-over.
  static void GameSceneLoaded(const std::shared_ptr<StageTable>& table, int level, int stage);

  // Scene settings.
  void SetContent(engine::Transform* content);
  void SetStageButtonTemplate(engine::GameObject* tpl) { m_stageButtonTemplate = tpl; }
  void SetMenuSceneRef(MenuScene* menu);
  void SetNumberSprites(std::vector<engine::TextureHandle> sprites) { m_numberSprites = std::move(sprites); }
  void SetNumberTextures(std::vector<engine::TextureHandle> textures) { m_numberTextures = std::move(textures); }
  void SetLevelNumberImage(engine::ui::Image* image);
  void SetLevelNumberMaterial(std::shared_ptr<engine::Material> material) {
    m_levelNumberMaterial = std::move(material);
  }
  engine::Transform* content() const { return m_content.Get(); }
  engine::ui::Image* levelNumberImage() const;

 protected:
  void Awake() override;

 private:
  void RemoveItems();
  void CreateItems();
  void OnSelectStage(engine::ui::Button* button);
  void SetupLevelImage(int level);
  engine::TextureHandle GetLevelNumberSprite(int level) const;
  engine::TextureHandle GetLevelNumberTexture(int level) const;
  void SetLevelImage(engine::TextureHandle sprite);
  void SetLevelMaterial(engine::TextureHandle texture);
  // The header image's own copy of the number material, made once.
  void GiveLevelNumberImageOwnMaterial();
  void RemoveHandOver();

  engine::Ref<engine::Transform> m_content;
  engine::Ref<engine::GameObject> m_stageButtonTemplate;
  std::vector<engine::Ref<engine::GameObject>> m_items;
  engine::Ref<MenuScene> m_menuSceneRef;
  int m_levelIndex = 0;
  int m_stageIndex = 0;
  // Empty lists count as not set.
  std::vector<engine::TextureHandle> m_numberSprites;
  std::vector<engine::TextureHandle> m_numberTextures;
  engine::Ref<engine::ui::Image> m_levelNumberImage;
  std::shared_ptr<engine::Material> m_levelNumberMaterial;
  bool m_hasOwnLevelNumberMaterial = false;
  // The id of the scene-loaded handler of a hand-over not yet run, 0 once
  // it has run. The handler outlives this list (the menu is unloaded before
  // the game scene's load is announced), so it carries all it needs.
  std::shared_ptr<int> m_handOverId;
};

}  // namespace Veltrane
