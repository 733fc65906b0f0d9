/*
 * Creates the editor's objects in the engine it is given, then joins them by handing their
 * pointers to one EditScene. Building runs in dependency order: camera, game manager and object
 * root first, then the list node and panels, and last the editor that receives them. The caller
 * gets back four raw pointers.
 */
#include "tools/editor/editor_scene.h"

#include "content/templates.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/editor/edit_scene.h"
#include "game/editor/stage_select_button.h"
#include "game/play/game_manager.h"
#include "game/stage/stage_io.h"

namespace editor {

namespace {

// The game's sky, so a stage looks as it will in play.
constexpr engine::Color kSkyTint{0.16f, 0.22f, 0.38f, 1.f};

}  // namespace

EditorScene BuildEditorScene(engine::Engine& e, const std::filesystem::path& dataPath) {
  content::GameAssets& assets = content::GameAssets::Of(e);
  e.Get<engine::RenderSettings>().skybox = assets.materials().Sky(kSkyTint);

  EditorScene scene;
  engine::GameObject* cameraObj = e.CreateGameObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  scene.camera = cameraObj->AddComponent<engine::Camera>();
  scene.camera->SetFieldOfView(60.f);
  // Geometry nearer than 0.3 or farther than 300 units is clipped. The 1000:1 ratio matters for
  // depth precision, which a smaller near plane costs far more than a larger far plane.
  scene.camera->SetNearClipPlane(0.3f);
  scene.camera->SetFarClipPlane(300.f);

  auto* gameMgr = e.CreateGameObject("GameManager")->AddComponent<Veltrane::GameManager>();
  gameMgr->SetObjectTable(assets.objectTable());
  engine::GameObject* root = e.CreateGameObject("ObjectRoot");

  // One list node: a button with its stage's index and a label.
  engine::GameObject* node = e.CreateTemplate("StageListNode");
  node->AddComponent<engine::ui::Button>();
  auto* select = node->AddComponent<Veltrane::StageSelectButton>();
  // The label is parented to the node's transform, and the select button is given that same
  // child's Text.
  select->SetText(e.CreateTemplate("Label", &node->transform())->AddComponent<engine::ui::Text>());

  scene.stageListView = e.CreateGameObject("StageListView");
  // Content is a child of the list view and is not returned; only the editor receives it.
  engine::GameObject* content = e.CreateGameObject("Content", &scene.stageListView->transform());
  scene.saveKeyWindow = e.CreateGameObject("StageSaveKeyWindow");

  scene.editor = e.CreateGameObject("EditScene")->AddComponent<Veltrane::EditScene>();
  scene.editor->SetDataPath(dataPath);
  scene.editor->SetGameManager(gameMgr);
  scene.editor->SetObjectRoot(&root->transform());
  scene.editor->SetStageListView(scene.stageListView);
  scene.editor->SetStageListViewContent(&content->transform());
  scene.editor->SetStageListViewNodeTemplate(node);
  scene.editor->SetStageSaveKeyWindow(scene.saveKeyWindow);
  // The table is read during this call, from the same folder given to SetDataPath.
  scene.editor->SetStageTable(Veltrane::StageLoader::LoadTable(dataPath));
  return scene;
}

}  // namespace editor
