/*
 * Chooses a stage once and then leads into the game scene with it. OnStart fixes m_chosen, and
 * from there either the hold timer in OnUpdate or a tap on Play reaches StartStage, with m_started
 * letting just one of them through. StartStage registers a one-shot scene-loaded handler before it
 * requests GAME. BuildMenuScene has to set the stage table before OnStart runs, or no stage is
 * picked.
 */
#include "content/menu_placeholder.h"

#include <string>

#include "content/templates.h"
#include "content/ui_build.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/util/ui_utility.h"

namespace content {

void MenuPlaceholderScene::SetStageCaption(engine::ui::Text* text) { m_stageCaption = text; }

void MenuPlaceholderScene::OnStart() {
  // Without a table m_chosen keeps its default and the caption stays as it was built.
  if (!m_stageTable) return;
  if (Veltrane::UserDataManager* udm = Veltrane::UserDataManager::Instance()) udm->Initialize(*m_stageTable);
  ApplyUnlockRule(*m_stageTable);
  // Chosen after the unlock rule has run, so the stages it opens count.
  m_chosen = FirstOpenStage(*m_stageTable);
  // Both indices start at zero, so level 0, stage 0 reads "Stage 1 - 1".
  Veltrane::Utillity::UiUtility::SetTextString(
      m_stageCaption.Get(), "Stage " + std::to_string(m_chosen.level + 1) + " - " + std::to_string(m_chosen.stage + 1));
}

void MenuPlaceholderScene::OnUpdate() {
  // Time counts toward the hold only once the fade-in is done.
  if (m_started || !IsDoneFadeIn()) return;
  m_holdTimer += engine::Time::deltaTime();
  if (m_holdTimer >= kHoldTime) StartStage();
}

void MenuPlaceholderScene::OnTapPlay() {
  if (!m_started) StartStage();
}

void MenuPlaceholderScene::StartStage() {
  // Set before anything else, so a second tap or the timer cannot register a second handler.
  m_started = true;
  // With no such stage GAME is still requested, but nothing is handed over.
  if (!m_stageTable || !m_stageTable->ExistStageData(m_chosen.level, m_chosen.stage)) {
    RequestChangeScene(GAME);
    return;
  }
  auto data = m_stageTable->level[static_cast<size_t>(m_chosen.level)].stageData[static_cast<size_t>(m_chosen.stage)];
  engine::Engine* e = gameObject()->engine();
  auto& scenes = e->sceneManager();
  // The handler carries what it hands over: this scene is gone by the time
  // the game scene has loaded.
  auto id = std::make_shared<int>(0);
  *id = scenes.AddSceneLoaded([&scenes, id, data, pos = m_chosen](const std::string&) {
    // Unregisters itself on the first load, so later loads do not hand the stage over again. The
    // id sits behind a shared pointer because it is known only after the lambda has been made.
    scenes.RemoveSceneLoaded(*id);
    engine::Engine* current = engine::Engine::Current();
    engine::GameObject* go = current ? current->FindWithTag("StageManager") : nullptr;
    if (auto* sm = go ? go->GetComponent<Veltrane::StageManager>() : nullptr)
      sm->SetStageInfo(data, pos.level, pos.stage);
  });
  RequestChangeScene(GAME);
}

void BuildMenuScene(engine::Engine& e) {
  using ui_build::Place;
  Veltrane::FadeObject* fade = ui_build::FadeScreen(e);
  engine::GameObject* canvas = engine::ui::CreateCanvas(e, "Canvas")->gameObject();
  ui_build::Label(ui_build::Element(e, "Title", canvas, Place::At(0.5f, 0.5f, {0.f, 380.f}, {1000.f, 200.f})),
                  "GLINTMAZE", 150, engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Text* caption = ui_build::Label(
      ui_build::Element(e, "MenuStageText", canvas, Place::At(0.5f, 0.5f, {0.f, 120.f}, {800.f, 100.f})), "", 72,
      engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Button* play =
      ui_build::CaptionButton(e, "PlayButton", canvas, Place::At(0.5f, 0.5f, {0.f, -220.f}, {420.f, 190.f}), "Play",
                              engine::Color(0.15f, 0.55f, 0.85f, 0.95f));

  auto* scene = e.CreateGameObject("MenuScene")->AddComponent<MenuPlaceholderScene>();
  scene->SetFadeObject(fade);
  scene->SetFadeInTime(0.5f);
  scene->SetFadeOutTime(0.5f);
  scene->SetStageTable(GameAssets::Of(e).stageTable());
  scene->SetStageCaption(caption);
  const engine::Ref<MenuPlaceholderScene> target(scene);
  play->onClick().AddListener([target] {
    if (MenuPlaceholderScene* s = target.Get()) s->OnTapPlay();
  });
}

}  // namespace content
