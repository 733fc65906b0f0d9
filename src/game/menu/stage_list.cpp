/*
 * Builds the buttons of one level and carries the player's choice across the scene change. Setup
 * clears the old buttons, makes a new one per stage from the stage table and the saved records,
 * and updates the level number in the header. A tap comes in through OnSelectStage, which for an
 * open stage registers a scene-loaded handler and then asks the menu to start the game scene. That
 * handler removes itself and passes the stage to the StageManager found in the loaded scene. At
 * most one hand-over waits at a time, tracked by an id shared between the list and its handler.
 */
#include "game/menu/stage_list.h"

#include "game/assist/stage_hints.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/menu/list_items.h"
#include "game/menu/menu_scene.h"
#include "game/menu/stage_button.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void StageList::SetContent(engine::Transform* content) { m_content = content; }
void StageList::SetMenuSceneRef(MenuScene* menu) { m_menuSceneRef = menu; }
void StageList::SetLevelNumberImage(engine::ui::Image* image) { m_levelNumberImage = image; }
engine::ui::Image* StageList::levelNumberImage() const { return m_levelNumberImage.Get(); }

// The pointer is null until the first choice; afterwards an id of 0 means that the handler has run
// or was removed.
bool StageList::HasPendingHandOver() const { return m_handOverId && *m_handOverId != 0; }

void StageList::Awake() { GiveLevelNumberImageOwnMaterial(); }

// The image gets a copy because SetLevelMaterial writes a texture into it, which would otherwise
// change the material for every other user. The flag is set only once the copy is made, so a call
// that comes before the image or material is set can be repeated later.
void StageList::GiveLevelNumberImageOwnMaterial() {
  if (m_hasOwnLevelNumberMaterial) return;
  engine::ui::Image* image = m_levelNumberImage.Get();
  if (!image || !m_levelNumberMaterial) return;
  image->SetMaterial(std::make_shared<engine::Material>(*m_levelNumberMaterial));
  m_hasOwnLevelNumberMaterial = true;
}

// The level index is stored first because CreateItems reads it from the member. Old buttons go
// before new ones are made, or both levels would be listed together.
void StageList::Setup(int level) {
  m_levelIndex = level;
  RemoveItems();
  CreateItems();
  SetupLevelImage(level);
}

void StageList::RemoveItems() { ListItems::Remove(m_items); }

void StageList::CreateItems() {
  const engine::GameObject* tpl = m_stageButtonTemplate.Get();
  engine::Transform* content = m_content.Get();
  // From here on, a missing piece leaves the panel empty, since Setup has already removed the old
  // buttons.
  if (!tpl || !content) return;
  const MenuScene* menu = m_menuSceneRef.Get();
  const StageTable* table = menu ? menu->StageDataTable().get() : nullptr;
  // The level index is used for direct access below, so this check has to come before it.
  if (!table || !table->ExistLevelData(m_levelIndex)) return;
  const UserDataManager* udm = UserDataManager::Instance();

  const auto& stages = table->level[static_cast<size_t>(m_levelIndex)].stageData;
  // Each button is numbered by its stage's place in the level, so a stage
  // whose button could not be made never shifts the ones after it onto the
  // wrong stage.
  for (size_t i = 0; i < stages.size(); ++i) {
    engine::ui::Button* button = ListItems::CreateButton(tpl, content, m_items);
    if (!button) continue;
    ListItems::ListenTaps(*button, this, &StageList::OnSelectStage);

    auto* stageButton = button->gameObject()->GetComponent<StageButton>();
    if (!stageButton) continue;
    StageButton::SetupParam param;
    // If the button for index 1 cannot be made, the next one still gets index 2 and the label "3".
    param.index = param.stageDataIndex = static_cast<int>(i);
    param.stageList = this;
    // Set for locked stages too, but the button shows it only when open; a locked one shows
    // lockedText instead.
    param.parText = ParLabelText(m_levelIndex, static_cast<int>(i));
    // A stage without a record is shown locked.
    const std::shared_ptr<StageInfo> record = udm && stages[i] ? udm->GetStageInfo(stages[i]->saveKey) : nullptr;
    if (record) {
      param.isNew = !record->isPlay;
      param.isClear = record->isClear;
      param.isLock = record->isLock;
      param.haveHeartConfetti = record->haveHeartConfetti;
      param.haveStarConfetti = record->haveStarConfetti;
      param.haveLightningConfetti = record->haveLightningConfetti;
    }
    // Comes after the record is copied so that it wins: a stage the player has unlocked is still
    // locked when its data did not load.
    if (stages[i] && !stages[i]->Loaded()) {
      param.isLock = true;
      param.lockedText = kCannotBeLoadedText;
    }
    stageButton->Setup(param);
  }
}

// Handles taps on open and locked buttons alike. Only an open one registers a hand-over, and only
// if the menu scene is there.
void StageList::OnSelectStage(engine::ui::Button* button) {
  StageButton* stageButton = button ? button->gameObject()->GetComponent<StageButton>() : nullptr;
  if (!stageButton) return;
  if (stageButton->IsActive()) {
    if (MenuScene* menu = m_menuSceneRef.Get()) {
      menu->PlayNextSE();
      // Set before the handler is built, because the handler captures this value as its stage.
      m_stageIndex = stageButton->StageIndex();
      // A second choice before the scene changes replaces the first.
      RemoveHandOver();
      engine::SceneManager& scenes = gameObject()->engine()->sceneManager();
      // The id is known only when AddSceneLoaded returns, after the handler has been built. The
      // handler therefore captures a shared int that is filled in afterwards. m_handOverId points
      // to the same int, so when the handler sets it to 0 the list sees that nothing is pending.
      auto id = std::make_shared<int>(0);
      *id = scenes.AddSceneLoaded(
          [&scenes, id, table = menu->StageDataTable(), level = m_levelIndex, stage = m_stageIndex](const std::string&) {
            // Gone after this load whatever happens: a hand-over that failed
            // must not fire into some later scene.
            scenes.RemoveSceneLoaded(*id);
            *id = 0;
            GameSceneLoaded(table, level, stage);
          });
      m_handOverId = id;
      // Requested only after the handler is registered, so the handler is in place when the load
      // is announced.
      menu->RequestStartGameScene();
    }
  }
  // Reached for open buttons as well, whose state ignores the tap; for a locked one this starts
  // the swing.
  if (StageButton::State* state = stageButton->state()) state->OnTap(*stageButton);
}

void StageList::RemoveHandOver() {
  if (!HasPendingHandOver()) return;
  gameObject()->engine()->sceneManager().RemoveSceneLoaded(*m_handOverId);
  *m_handOverId = 0;
}

void StageList::GameSceneLoaded(const std::shared_ptr<StageTable>& table, int level, int stage) {
  if (!table) {
    DebugLog::WarningLog("Warning - StageList::GameSceneLoaded() - StageTable is null...");
    return;
  }
  // Checked while still signed: cast to size_t, -1 would become a huge index. With five levels, 0
  // to 4 pass.
  if (level < 0 || level >= static_cast<int>(table->level.size())) {
    DebugLog::WarningLog("Warning - StageList::GameSceneLoaded() - LevelIndex is out of range...");
    return;
  }
  const auto& stages = table->level[static_cast<size_t>(level)].stageData;
  if (stage < 0 || stage >= static_cast<int>(stages.size())) {
    DebugLog::WarningLog("Warning - StageList::GameSceneLoaded() - StageIndex is out of range...");
    return;
  }
  engine::Engine* e = engine::Engine::Current();
  engine::GameObject* holder = e ? e->FindWithTag("StageManager") : nullptr;
  StageManager* manager = holder ? holder->GetComponent<StageManager>() : nullptr;
  if (!manager) {
    DebugLog::WarningLog("Warning - StageList::GameSceneLoaded() - StageManager is null...");
    return;
  }
  manager->SetStageInfo(stages[static_cast<size_t>(stage)], level, stage);
}

// The number is set twice, as the image's sprite and as a texture of its material. The two come
// from separate lists, both indexed by the 0-based level.
void StageList::SetupLevelImage(int level) {
  SetLevelImage(GetLevelNumberSprite(level));
  SetLevelMaterial(GetLevelNumberTexture(level));
}

// On failure the empty handle is still passed on to the image, so the number of the level shown
// before does not stay.
engine::TextureHandle StageList::GetLevelNumberSprite(int level) const {
  if (m_numberSprites.empty()) {
    DebugLog::WarningLog("Warning - StageList::GetLevelNumberSprite() - Number Sprite List is null...");
    return {};
  }
  if (level < 0 || level >= static_cast<int>(m_numberSprites.size())) {
    DebugLog::WarningLog("Warning - StageList::GetLevelNumberSprite() - Level Index is out of range...");
    return {};
  }
  return m_numberSprites[static_cast<size_t>(level)];
}

engine::TextureHandle StageList::GetLevelNumberTexture(int level) const {
  if (m_numberTextures.empty()) {
    DebugLog::WarningLog("Warning - StageList::GetLevelNumberTexture() - Number Texture List is null...");
    return {};
  }
  if (level < 0 || level >= static_cast<int>(m_numberTextures.size())) {
    DebugLog::WarningLog("Warning - StageList::GetLevelNumberTexture() - Level Index is out of range...");
    return {};
  }
  return m_numberTextures[static_cast<size_t>(level)];
}

void StageList::SetLevelImage(engine::TextureHandle sprite) {
  engine::ui::Image* image = m_levelNumberImage.Get();
  if (!image) {
    DebugLog::WarningLog("Warning - StageList::SetLevelImage() - Level Image is null...");
    return;
  }
  image->SetSprite(sprite);
}

void StageList::SetLevelMaterial(engine::TextureHandle texture) {
  // Setup may come before this list's first activation.
  GiveLevelNumberImageOwnMaterial();
  engine::ui::Image* image = m_levelNumberImage.Get();
  // Without a number material no copy was made; the texture then goes to whatever material the
  // image already has, and the warning appears only if it has none.
  if (!image || !image->material()) {
    DebugLog::WarningLog("Warning - StageList::SetLevelImage() - Level Material is null...");
    return;
  }
  image->material()->SetTexture(kMainTextureProperty, texture);
}

}  // namespace Veltrane
