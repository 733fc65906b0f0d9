#include "content/game_scene.h"

#include <algorithm>
#include <cmath>

#include "content/templates.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/play/complete_judge_manager.h"
#include "game/play/game_manager.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"

namespace content {

namespace {

using engine::GameObject;

// The menu loads the save data before it opens this scene. A game scene
// opened first (started on its own) must load it itself, or the stage's
// play and clear could not be recorded.
void EnsureUserData(const Veltrane::StageTable& table) {
  auto* udm = Veltrane::UserDataManager::Instance();
  if (!udm) return;
  for (const Veltrane::LevelData& level : table.level) {
    for (const auto& stage : level.stageData) {
      if (stage && !udm->ContainStageSaveKey(stage->saveKey)) {
        udm->Initialize(table);
        return;
      }
    }
  }
}

// A UI element under `parent`, placed by anchors, pivot, offset and size
// in canvas units (the canvas is laid out for 1080 x 1920).
GameObject* MakeElement(engine::Engine& e, const char* name, GameObject* parent, const engine::Vector2& anchorMin,
                        const engine::Vector2& anchorMax, const engine::Vector2& pivot,
                        const engine::Vector2& position, const engine::Vector2& size) {
  GameObject* go = e.CreateGameObject(name, &parent->transform());
  auto* rt = go->AddComponent<engine::ui::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return go;
}

engine::ui::Text* MakeText(GameObject* go, int fontSize, engine::ui::TextAnchor anchor) {
  auto* text = go->AddComponent<engine::ui::Text>();
  text->SetFontSize(fontSize);
  text->SetColor(engine::Color::White());
  text->SetAlignment(anchor);
  return text;
}

}  // namespace

void BuildGameScene(engine::Engine& e) {
  GameAssets& assets = GameAssets::Of(e);
  const auto& stageTable = assets.stageTable();
  EnsureUserData(*stageTable);

  // The stage manager comes first: its first frame builds the stage before
  // the camera frames it. The placed objects hang below it, so the stage's
  // offset moves them with it.
  GameObject* stageObj = e.CreateGameObject("StageManager");
  stageObj->SetTag("StageManager");
  auto* stageMgr = stageObj->AddComponent<Veltrane::StageManager>();
  GameObject* objectRoot = e.CreateGameObject("Objects", &stageObj->transform());

  auto* gameMgr = e.CreateGameObject("GameManager")->AddComponent<Veltrane::GameManager>();
  auto* judge = e.CreateGameObject("CompleteJudgeManager")->AddComponent<Veltrane::CompleteJudgeManager>();
  auto* player = e.CreateGameObject("PlayerController")->AddComponent<Veltrane::PlayerController>();

  GameObject* cameraObj = e.CreateGameObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  auto* camera = cameraObj->AddComponent<engine::Camera>();
  camera->SetFieldOfView(kCameraFieldOfView);
  camera->SetNearClipPlane(0.3f);
  camera->SetFarClipPlane(200.f);
  auto* cameraStandIn = cameraObj->AddComponent<StageCameraStandIn>();

  // The header across the top of the screen: the stage caption on the
  // left, the lit-target counter in the middle.
  GameObject* canvas = engine::ui::CreateCanvas(e, "Canvas")->gameObject();
  GameObject* header = MakeElement(e, "Header", canvas, {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 240.f});
  auto* clearText = MakeText(MakeElement(e, "ClearText", header, {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 20.f},
                                         {600.f, 110.f}),
                             80, engine::ui::TextAnchor::MiddleCenter);
  auto* stageText = MakeText(MakeElement(e, "StageText", header, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {48.f, -40.f},
                                         {520.f, 70.f}),
                             44, engine::ui::TextAnchor::UpperLeft);

  auto* starter = e.CreateGameObject("GameScene")->AddComponent<GameStartStandIn>();

  stageMgr->SetStageTable(stageTable);
  stageMgr->SetGameManager(gameMgr);
  stageMgr->SetObjectRoot(&objectRoot->transform());
  stageMgr->SetStageText(stageText);
  stageMgr->SetDebugStageData(stageTable->GetStageDataByIndex(0));

  gameMgr->SetObjectTable(assets.objectTable());
  gameMgr->SetClearText(clearText);
  gameMgr->SetPlayerController(player);
  gameMgr->SetHeaderUI(header);
  gameMgr->SetStageManager(stageMgr);

  judge->SetGameManager(gameMgr);
  judge->SetStageManager(stageMgr);

  cameraStandIn->SetStageManager(stageMgr);
  cameraStandIn->SetCamera(camera);
  starter->SetGameManager(gameMgr);
}

void GameStartStandIn::SetGameManager(Veltrane::GameManager* gameMgr) { m_gameMgrRef = gameMgr; }

void GameStartStandIn::Start() {
  if (auto* gm = m_gameMgrRef.Get()) gm->StartGame();
}

void StageCameraStandIn::SetStageManager(Veltrane::StageManager* stageMgr) { m_stageMgrRef = stageMgr; }
void StageCameraStandIn::SetCamera(engine::Camera* camera) { m_camera = camera; }

void StageCameraStandIn::Place(engine::Camera& camera, Veltrane::PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType,
                               const engine::Vector3& rotate) {
  const auto index = static_cast<size_t>(distanceType);
  const float distance =
      index < kCameraDistances.size() ? kCameraDistances[index] : kCameraDistances[Veltrane::PlayerCameraTypes::MIDDLE];
  engine::Transform& t = camera.transform();
  t.SetRotation(engine::Math::Euler(rotate.x, rotate.y, 0.f));
  t.SetPosition(-t.forward() * distance);

  // How much taller than 9:16 the screen is; nothing changes on wider ones.
  const float w = static_cast<float>(std::max(camera.pixelWidth(), 1));
  const float h = static_cast<float>(std::max(camera.pixelHeight(), 1));
  const float ratio = std::max((h / w) * (9.f / 16.f), 1.f);
  const float half = kCameraFieldOfView * 0.5f * engine::Math::kDeg2Rad;
  camera.SetFieldOfView(2.f * std::atan(ratio * std::tan(half)) * engine::Math::kRad2Deg);
}

void StageCameraStandIn::Start() {
  engine::Camera* camera = m_camera.Get();
  if (!camera) return;
  const Veltrane::StageManager* sm = m_stageMgrRef.Get();
  const std::shared_ptr<Veltrane::StageData> stage = sm ? sm->stageData() : nullptr;
  if (stage)
    Place(*camera, stage->cameraType, stage->rotate);
  else
    Place(*camera, Veltrane::PlayerCameraTypes::NEAR, engine::Vector3(0.f));
}

}  // namespace content
