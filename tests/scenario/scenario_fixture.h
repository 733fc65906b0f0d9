// Shared by the whole-stage tests: the real game scene on a headless world
// with a throw-away save directory, stages handed over the way the menu
// hands them (a scene-loaded callback calling SetStageInfo), taps at the
// screen position of an object, a small builder for stages made in the
// test, and a stage that one tap clears.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/scenes.h"
#include "content/templates.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/game_manager.h"
#include "game/play/player_controller.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/scene/game_scene.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace scenario {

using engine::Vector3;
using namespace Veltrane;

class GameSceneTest : public save_test::SaveTest {
 protected:
  GameSceneTest() {
    Utillity::SingletonQuitState::ResetForTesting();
    content::RegisterScenes(w.engine);
  }
  ~GameSceneTest() override { Utillity::SingletonQuitState::ResetForTesting(); }

  // Loads the game scene and hands it `stage` once it has loaded, as the
  // stage list does; a null stage opens the scene on its own. Runs the
  // scene's first frame, which builds the stage.
  void OpenScene(std::shared_ptr<StageData> stage, int level = 0, int stageIndex = 0) {
    auto& scenes = w.engine.sceneManager();
    if (stage) {
      auto id = std::make_shared<int>(0);
      *id = scenes.AddSceneLoaded([&scenes, id, stage, level, stageIndex](const std::string&) {
        engine::GameObject* go = engine::Engine::Current()->FindWithTag("StageManager");
        ASSERT_NE(go, nullptr);
        go->GetComponent<StageManager>()->SetStageInfo(stage, level, stageIndex);
        scenes.RemoveSceneLoaded(*id);
      });
    }
    scenes.LoadSceneNow("Game");
    w.Step();
  }
  // OpenScene, then the fade-in: play has started (or, for a stage solved
  // as placed, the clear is under way). The stage's tutorial, if it has
  // one, is still up.
  void OpenToTutorial(std::shared_ptr<StageData> stage, int level = 0, int stageIndex = 0) {
    OpenScene(std::move(stage), level, stageIndex);
    w.backend.StepUntil([&] { return Scene() && Scene()->currentSequence() != GameScene::FADE_IN; }, 120);
  }
  // OpenToTutorial, then the tutorial tapped through: the stage is the
  // player's.
  void Open(std::shared_ptr<StageData> stage, int level = 0, int stageIndex = 0) {
    OpenToTutorial(std::move(stage), level, stageIndex);
    FinishTutorial();
  }

  // Taps the overlay of the stage's tutorial (above the stage, clear of
  // any hole) page by page until it hands the stage to the player; answers
  // how many taps it took. A stage without a tutorial takes none.
  int FinishTutorial(int maxTaps = 10) {
    const engine::GameObject* tutorial = Named("TutorialManager");
    int taps = 0;
    while (tutorial && tutorial->activeSelf() && taps < maxTaps) {
      const auto& screen = w.engine.screen();
      w.backend.Tap(0.5f * static_cast<float>(screen.width), 0.97f * static_cast<float>(screen.height));
      ++taps;
    }
    return taps;
  }

  GameScene* Scene() const { return w.engine.FindObjectOfType<GameScene>(); }
  StageManager* Stage() const {
    engine::GameObject* go = w.engine.FindWithTag("StageManager");
    return go ? go->GetComponent<StageManager>() : nullptr;
  }
  GameManager* Game() const { return w.engine.FindObjectOfType<GameManager>(); }
  content::GameAssets& Assets() { return content::GameAssets::Of(w.engine); }
  const std::shared_ptr<StageTable>& Table() { return Assets().stageTable(); }
  std::shared_ptr<StageInfo> Record(const std::shared_ptr<StageData>& s) const {
    return UserDataManager::Instance()->GetStageInfo(s->saveKey);
  }

  // The pixel at which the main camera shows a world point.
  engine::Vector2 ScreenOf(const Vector3& world) const {
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }

  // Taps the object where it shows on screen; answers whether the carrier
  // of `obj` (or `obj` itself, when it is one) started to drive.
  bool Tap(ObjectBase* obj, ObjectBase* carrier) { return TapPixel(ScreenOf(obj->transform().position()), carrier); }
  // The same at a pixel.
  bool TapPixel(const engine::Vector2& p, ObjectBase* carrier) {
    w.backend.Press(p.x, p.y);
    w.Step();
    const bool driving = carrier->IsDriving();
    w.backend.Release();
    w.Step();
    return driving;
  }
  // Steps until no carrier drives, then lets the carriers tell their
  // children so.
  void WaitForCarriers(int maxFrames = 300) {
    w.backend.StepUntil([&] { return !Stage()->IsDrivingGimmick(); }, maxFrames);
    w.Step(2);
  }
  // Steps until the stage is cleared, at most `maxFrames`; answers whether
  // it was, and checks that no carrier drove at that moment.
  bool StepUntilClear(int maxFrames) {
    const bool cleared = w.backend.StepUntil([&] { return Game()->IsCompleted(); }, maxFrames);
    if (cleared) { EXPECT_FALSE(Stage()->IsDrivingGimmick()) << "cleared while a carrier drove"; }
    return cleared;
  }

  template <class T>
  std::vector<T*> Placed() const {
    std::vector<T*> out;
    for (const auto& o : Stage()->objects())
      if (auto* t = dynamic_cast<T*>(o.Get())) out.push_back(t);
    return out;
  }
  // The live object of that name, active or not.
  engine::GameObject* Named(std::string_view name) const {
    for (const auto& o : w.engine.objects())
      if (!o->IsDestroyed() && o->name() == name) return o.get();
    return nullptr;
  }
  std::string CounterText() const {
    auto* text = Named("ClearText");
    return text ? text->GetComponent<engine::ui::Text>()->text() : std::string("(no counter)");
  }

  testing_support::World w;
};

// Stages made in a test, placed on the two-unit grid.
class StageBuilder {
 public:
  StageBuilder() : m_stage(std::make_shared<StageData>()) { m_stage->saveKey = "scenariostage00"; }

  StageBuilder& Camera(PlayerCameraTypes::CAMERA_DISTANCE_TYPE type, const Vector3& rotate) {
    m_stage->cameraType = type;
    m_stage->rotate = rotate;
    return *this;
  }
  StageBuilder& Launcher(const Vector3& pos, float yaw, LaserTypes::LASER_TYPE type = LaserTypes::BLUE) {
    auto r = Place<PlacementLaserLauncher>(pos, yaw);
    r->laserType = type;
    m_stage->laserLaunchers.push_back(r);
    return *this;
  }
  StageBuilder& Focus(const Vector3& pos) {
    m_stage->focuses.push_back(Place<PlacementFocus>(pos, 0.f));
    return *this;
  }
  StageBuilder& Block(const Vector3& pos) {
    m_stage->blocks.push_back(Place<PlacementBlock>(pos, 0.f));
    return *this;
  }
  StageBuilder& ThroughBlock(const Vector3& pos) {
    m_stage->throughBlocks.push_back(Place<PlacementThroughBlock>(pos, 0.f));
    return *this;
  }
  StageBuilder& Mirror(const Vector3& pos, float yaw) {
    m_stage->reflectors.push_back(Place<PlacementReflector>(pos, yaw));
    return *this;
  }
  StageBuilder& Rotate(const Vector3& pos, OBJECT_KIND child, float childYaw, int32_t childInt1 = 0) {
    auto r = Place<PlacementRotateContainer>(pos, 0.f);
    r->childObjectKind = child;
    r->childParam = Param(childYaw, childInt1);
    m_stage->rotateContainers.push_back(r);
    return *this;
  }
  StageBuilder& Move(const Vector3& from, const Vector3& to, OBJECT_KIND child, float childYaw = 0.f) {
    auto r = Place<PlacementMoveContainer>(from, 0.f);
    r->startPoint = from;
    r->endPoint = to;
    r->childObjectKind = child;
    r->childParam = Param(childYaw, 0);
    m_stage->moveContainers.push_back(r);
    return *this;
  }
  struct TableChild {
    OBJECT_KIND kind;
    PlacementRotateTableContainer::POSITION_DIR side;
    float yaw;
  };
  StageBuilder& Table(const Vector3& pos, const std::vector<TableChild>& children) {
    auto r = Place<PlacementRotateTableContainer>(pos, 0.f);
    for (const TableChild& c : children) {
      auto rec = std::make_shared<PlacementRotateTableContainer::ChildObjectParam>();
      rec->childObjectKind = c.kind;
      rec->positionDir = c.side;
      rec->childParam = Param(c.yaw, 0);
      r->childObjectParams.push_back(rec);
    }
    m_stage->rotateTableContainers.push_back(r);
    return *this;
  }
  std::shared_ptr<StageData> Build() const { return m_stage; }

 private:
  template <class T>
  static std::shared_ptr<T> Place(const Vector3& pos, float yaw) {
    auto r = std::make_shared<T>();
    r->position = pos;
    r->rotation = {0.f, yaw, 0.f};
    return r;
  }
  static std::shared_ptr<ObjectParam> Param(float yaw, int32_t int1) {
    auto p = std::make_shared<ObjectParam>();
    p->vector1 = {0.f, yaw, 0.f};
    p->int1 = int1;
    return p;
  }
  std::shared_ptr<StageData> m_stage;
};

// One tap slides the block out of the beam and clears the stage. It saves
// under `saveKey`, so its records are those of the stage with that key.
inline std::shared_ptr<StageData> OneTapStageSavedAs(const std::string& saveKey) {
  auto stage = StageBuilder()
                   .Camera(PlayerCameraTypes::MIDDLE, {20.f, 30.f, 0.f})
                   .Launcher({-4.f, 0.f, 0.f}, 90.f)
                   .Move({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}, BLOCK)
                   .Focus({4.f, 0.f, 0.f})
                   .Build();
  stage->saveKey = saveKey;
  return stage;
}

}  // namespace scenario
