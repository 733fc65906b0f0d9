/*
 * Creates the tutorial that belongs to a stage and drives it until it ends. Setup turns the
 * indices into a template, instantiates it and hands it the game manager and itself, so that
 * screens can switch player input through it. From then on Update and OnTapScreen both advance the
 * tutorial, and either one finishes it through OnTutorialDone. Its table, parent and controller
 * have to be set before Setup, which uses them at once.
 */
#include "game/tutorial/tutorial_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/play/player_controller.h"
#include "game/tutorial/tutorial_object.h"
#include "game/util/debug_log.h"

namespace Veltrane {

TutorialObject* TutorialManager::tutorial() const { return m_tutorial.Get(); }
void TutorialManager::SetParent(engine::Transform* parent) { m_parent = parent; }
void TutorialManager::SetPlayerController(PlayerController* controller) { m_playerController = controller; }
void TutorialManager::SetGameManager(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }

// Level 0 stage 0 maps to template 0 and level 0 stage 2 to template 1; -1 means the stage has no
// tutorial.
int TutorialManager::GetTutorialID(int level, int stage) {
  if (level == 0 && stage == 0) return 0;
  if (level == 0 && stage == 2) return 1;
  return -1;
}

void TutorialManager::GiveUpSetup() { gameObject()->SetActive(false); }

void TutorialManager::Setup(int levelIndex, int stageIndex) {
  if (!m_tutorialTable) {
    DebugLog::WarningLog("Warning - TutorialManager::Setup() - TutorialTable is null...");
    GiveUpSetup();
    return;
  }
  if (!m_tutorialTable->templates) {
    DebugLog::WarningLog("Warning - TutorialManager::Setup() - TutorialTemplateList is null...");
    GiveUpSetup();
    return;
  }
  const auto& templates = *m_tutorialTable->templates;
  const int id = GetTutorialID(levelIndex, stageIndex);
  // Having no tutorial is normal, so nothing is logged. The upper bound covers a short table: with
  // one template, level 0 stage 2 gives ID 1 and is turned away here.
  if (id < 0 || id >= static_cast<int>(templates.size())) {
    gameObject()->SetActive(false);
    return;
  }

  // At the parent's origin, unturned, at unit scale.
  engine::Transform* parent = m_parent.Get();
  const engine::Vector3 origin = parent ? parent->position() : engine::Vector3(0.f);
  const engine::Quaternion turn = parent ? parent->rotation() : engine::Quaternion(1.f, 0.f, 0.f, 0.f);
  engine::GameObject* instance =
      ObjectCreator::CreateObject(templates[static_cast<size_t>(id)].Get(), parent, origin, turn, engine::Vector3(1.f));
  if (!instance) {
    DebugLog::WarningLog("Warning - TutorialManager::Setup() - TutorialObject is null...");
    GiveUpSetup();
    return;
  }
  auto* rect = instance->GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    DebugLog::WarningLog("Warning - TutorialManager::Setup() - RectTransform is null...");
    // The instance already exists under the parent, so giving up must also remove it.
    instance->engine()->Destroy(instance);
    GiveUpSetup();
    return;
  }
  // Stretched over the whole parent.
  rect->SetOffsetMin(engine::Vector2(0.f));
  rect->SetOffsetMax(engine::Vector2(0.f));
  instance->transform().SetLocalPosition(engine::Vector3(0.f));

  m_tutorial = instance->GetComponent<TutorialObject>();
  if (!m_tutorial) {
    instance->engine()->Destroy(instance);
    DebugLog::WarningLog("Warning - TutorialManager::Setup() - Tutorial is null...");
    GiveUpSetup();
    return;
  }
  // The first screen's OnActive runs inside this call and may already switch player input.
  m_tutorial->Setup(m_gameMgrRef.Get(), this);
}

void TutorialManager::Start() { SetPlayerControlEnable(false); }

void TutorialManager::Update() {
  if (const GameManager* gm = m_gameMgrRef.Get(); gm && gm->IsCompleted()) {
    gameObject()->SetActive(false);
    // Going on could end the tutorial and hand the cleared stage back to
    // the player.
    return;
  }
  TutorialObject* tutorial = m_tutorial.Get();
  if (!tutorial) return;
  tutorial->OnUpdate();
  // Asked after OnUpdate because a screen that ends itself moves the index there without reporting
  // back. A tutorial with no screens is also finished here, on the first update.
  if (tutorial->IsEnd()) OnTutorialDone();
}

void TutorialManager::OnTapScreen() {
  TutorialObject* tutorial = m_tutorial.Get();
  if (!tutorial) {
    DebugLog::WarningLog("Warning - TutorialManager::OnTapScreen() - Tutorial is null...");
    return;
  }
  if (tutorial->Next()) OnTutorialDone();
}

void TutorialManager::OnTutorialDone() {
  // Has to come after the last screen was left, since a screen's OnInactive may switch player
  // input off.
  SetPlayerControlEnable(true);
  gameObject()->SetActive(false);
}

void TutorialManager::SetPlayerControlEnable(bool enabled) {
  PlayerController* controller = m_playerController.Get();
  if (!controller) {
    DebugLog::WarningLog("Warning TutorialManager::SetPlayerControlEnable() - PlayerController is null...");
    return;
  }
  controller->SetUpdateEnabled(enabled);
}

bool TutorialManager::IsActive() const { return gameObject() && gameObject()->activeSelf(); }

}  // namespace Veltrane
