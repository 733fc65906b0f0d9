// Shared by the tutorial tests: a camera 10 units behind the origin, the
// game UI canvas with the marker layer as its first child, a game manager
// whose (switched-off) stage manager finds objects placed by hand under an
// object root, the player controller, and the tutorial manager on a
// full-screen element of the canvas, wired as the game scene wires them.
// Tutorial templates are built per test with TemplateBuilder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/tutorial/tutorial_focus_screen.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_object.h"
#include "game/tutorial/tutorial_screen.h"
#include "game/tutorial/tutorial_tap_lecture_screen.h"
#include "support/world.h"

namespace tutorial_test {

using engine::Vector2;
using engine::Vector3;
using namespace Veltrane;

// A placed object that counts the taps it gets.
class Placed : public ObjectBase {
  ENGINE_COMPONENT(Placed)
 public:
  void OnTapEnter() override { ++taps; }
  int taps = 0;
};

// A screen that writes down what the tutorial does to it.
class RecordingScreen : public TutorialScreen {
  ENGINE_COMPONENT(RecordingScreen)
 public:
  void Setup(GameManager* gameMgr, TutorialManager* tutorialMgr) override {
    Note("Setup");
    seenGameMgr = gameMgr;
    seenTutorialMgr = tutorialMgr;
  }
  void OnActive() override { Note("OnActive"); }
  void OnInactive() override { Note("OnInactive"); }
  bool IsEndSelf() override { return endSelf; }

  std::string name;
  std::shared_ptr<std::vector<std::string>> log;
  bool endSelf = false;
  engine::Ref<GameManager> seenGameMgr;
  engine::Ref<TutorialManager> seenTutorialMgr;
  int updates = 0;

 protected:
  void OnUpdate() override { ++updates; }

 private:
  // With the object's active flag as the call finds it.
  void Note(const char* what) {
    if (log) log->push_back(name + "." + what + (gameObject()->activeSelf() ? "" : " (hidden)"));
  }
};

inline engine::ui::RectTransform* UiElement(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                            bool template_) {
  engine::GameObject* go = template_ ? e.CreateTemplate(name, parent) : e.CreateGameObject(name, parent);
  auto* rect = go->AddComponent<engine::ui::RectTransform>();
  rect->SetAnchors(Vector2(0.f), Vector2(1.f));
  rect->SetSizeDelta(Vector2(0.f));
  return rect;
}

// A tutorial template: a full-screen root with its TutorialObject, one
// full-screen page per Add call, and labels as asked for.
class TemplateBuilder {
 public:
  TemplateBuilder(engine::Engine& e, const std::string& name) : m_e(e) {
    root = UiElement(e, name, nullptr, true)->gameObject();
    tutorial = root->AddComponent<TutorialObject>();
  }
  engine::GameObject* Page(const std::string& name) {
    return UiElement(m_e, name, &root->transform(), true)->gameObject();
  }
  TutorialScreen* AddPlain() {
    auto* s = Page("Plain")->AddComponent<TutorialScreen>();
    tutorial->AddScreen(s);
    return s;
  }
  // A focus page with a 100 x 100 hole at the centre of a dimming overlay.
  TutorialFocusScreen* AddFocus(OBJECT_KIND kind, float totalTime, bool control = false, bool withHole = true) {
    engine::GameObject* page = Page("Focus");
    auto* s = page->AddComponent<TutorialFocusScreen>();
    s->SetTargetObjectKind(kind);
    s->SetTotalTime(totalTime);
    s->SetPlayerControlEnabled(control);
    auto* dim = UiElement(m_e, "Dim", &page->transform(), true)->gameObject()->AddComponent<engine::ui::Image>();
    if (withHole) {
      engine::GameObject* holeObj = m_e.CreateTemplate("Hole", &page->transform());
      auto* holeRect = holeObj->AddComponent<engine::ui::RectTransform>();
      holeRect->SetSizeDelta(Vector2(100.f));
      dim->AddHole(holeObj->AddComponent<engine::ui::Hole>());
      s->SetUnmaskRectTransform(holeRect);
    }
    tutorial->AddScreen(s);
    return s;
  }
  TutorialTapLectureScreen* AddLecture(OBJECT_KIND kind, engine::GameObject* markerTemplate) {
    auto* s = Page("Lecture")->AddComponent<TutorialTapLectureScreen>();
    s->SetTargetObjectKind(kind);
    s->SetTargetIconTemplate(markerTemplate);
    tutorial->AddScreen(s);
    return s;
  }
  RecordingScreen* AddRecording(const std::string& name, std::shared_ptr<std::vector<std::string>> log) {
    auto* s = Page(name)->AddComponent<RecordingScreen>();
    s->name = name;
    s->log = std::move(log);
    tutorial->AddScreen(s);
    return s;
  }
  engine::ui::Text* AddLabel(const std::string& initial = "") {
    auto* label =
        UiElement(m_e, "Label", &root->transform(), true)->gameObject()->AddComponent<engine::ui::Text>(initial);
    tutorial->AddScreenText(label);
    return label;
  }

  engine::GameObject* root = nullptr;
  TutorialObject* tutorial = nullptr;

 private:
  engine::Engine& m_e;
};

class TutorialWorld {
 public:
  TutorialWorld() {
    engine::GameObject* camObj = w.engine.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0.f, 0.f, -10.f});
    camera = camObj->AddComponent<engine::Camera>();
    canvas = engine::ui::CreateCanvas(w.engine, "GameUI");
    markerLayer = UiElement(w.engine, "Markers", &canvas->transform(), false)->gameObject();

    stageMgr = w.engine.CreateGameObject("StageManager")->AddComponent<StageManager>();
    stageMgr->SetEnabled(false);
    objectRoot = &w.engine.CreateGameObject("Objects")->transform();
    stageMgr->SetObjectRoot(objectRoot);
    gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
    gm->SetStageManager(stageMgr);
    gm->SetCanvasRectTransform(canvas->rectTransform());
    gm->SetHeaderUI(w.engine.CreateGameObject("Header"));
    player = w.engine.CreateGameObject("PlayerController")->AddComponent<PlayerController>();
    gm->SetPlayerController(player);

    managerObj = UiElement(w.engine, "TutorialManager", &canvas->transform(), false)->gameObject();
    mgr = managerObj->AddComponent<TutorialManager>();
    mgr->SetParent(&managerObj->transform());
    mgr->SetPlayerController(player);
    mgr->SetGameManager(gm);
    gm->SetTutorialManager(mgr);
  }

  // Tutorial table entries, in ID order.
  void UseTemplates(std::vector<engine::GameObject*> templates) {
    auto table = std::make_shared<TutorialTable>();
    table->templates.emplace();
    for (engine::GameObject* t : templates) table->templates->emplace_back(t);
    mgr->SetTutorialTable(table);
  }

  // A placed object of `kind` at `at`, with a unit box collider on a child
  // so that taps find it.
  Placed* Place(OBJECT_KIND kind, const Vector3& at) {
    engine::GameObject* obj = w.engine.CreateGameObject("Object", objectRoot);
    obj->transform().SetPosition(at);
    auto* placed = obj->AddComponent<Placed>();
    placed->SetKind(kind);
    w.engine.CreateGameObject("Collider", &obj->transform())->AddComponent<engine::BoxCollider>();
    return placed;
  }

  // The instance the manager made, or none.
  TutorialObject* Shown() const { return mgr->tutorial(); }
  Vector2 ScreenOf(const engine::Transform& t) const { return Vector2(camera->WorldToScreenPoint(t.position())); }
  // Where a UI element's pivot is on screen (world space of the canvas is
  // screen pixels).
  static Vector2 PivotOnScreen(const engine::ui::RectTransform& rect) {
    rect.SyncHierarchy();
    return Vector2(rect.transform().position());
  }

  testing_support::World w;
  engine::Camera* camera = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  engine::GameObject* markerLayer = nullptr;
  StageManager* stageMgr = nullptr;
  engine::Transform* objectRoot = nullptr;
  GameManager* gm = nullptr;
  PlayerController* player = nullptr;
  engine::GameObject* managerObj = nullptr;
  TutorialManager* mgr = nullptr;
};

}  // namespace tutorial_test
