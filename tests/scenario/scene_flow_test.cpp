// The game scene's sequence from play to result and on to the next scene,
// driven by taps on the real buttons at their places on the screen.
#include <gtest/gtest.h>

#include <string>

#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "content/scene_assets.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/camera/camera_manager.h"
#include "game/menu/level_list.h"
#include "game/menu/stage_button.h"
#include "game/menu/stage_list.h"
#include "game/scene/game_result.h"
#include "scenario_fixture.h"
#include "support/frames.h"

namespace scenario {
namespace {

using testing_support::FramesToReach;

class SceneFlowTest : public GameSceneTest {
 protected:
  // The one-tap stage under the first stage's key: its records are the
  // first stage's.
  std::shared_ptr<StageData> OneTapStage() { return OneTapStageSavedAs(Table()->level[0].stageData[0]->saveKey); }

  // Plays the open one-tap stage to its clear with a real tap; answers with
  // the game scene in its completion.
  void TapToClear() {
    MoveContainer* carrier = Placed<MoveContainer>().at(0);
    ASSERT_TRUE(Tap(carrier->ChildGimmick(), carrier));
    ASSERT_TRUE(w.backend.StepUntil([&] { return Scene()->currentSequence() == GameScene::COMPLETE; }, 300));
  }
  void StepToResult() {
    ASSERT_TRUE(w.backend.StepUntil([&] { return Scene()->currentSequence() == GameScene::RESULT; }, 120));
  }

  // A tap in the middle of a UI element, where the player would put a finger.
  void TapUi(const std::string& name) {
    engine::GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    TapUi(*go);
  }
  void TapUi(engine::GameObject& obj) {
    engine::GameObject* go = &obj;
    const std::string& name = go->name();
    ASSERT_TRUE(go->activeInHierarchy()) << name;
    const engine::Vector2 p = go->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    w.backend.Press(p.x, p.y);
    w.Step();
    w.backend.Release();
    w.Step();
  }
  void StepUntilScene(const char* name) {
    ASSERT_TRUE(w.backend.StepUntil([&] { return w.engine.sceneManager().activeSceneName() == name; }, 120)) << name;
  }
  // Until the reloaded game scene has built its stage and started play.
  void StepUntilPlay() {
    ASSERT_TRUE(w.backend.StepUntil([&] { return Scene() && Scene()->currentSequence() == GameScene::PLAY; }, 200));
    FinishTutorial();
  }
  // Until the menu's fade image is out of the way of the taps.
  void StepUntilMenuFadedIn() {
    ASSERT_TRUE(w.backend.StepUntil([&] { return Named("Fade") && !Named("Fade")->activeSelf(); }, 120));
  }
  std::string TextOf(const std::string& name) const { return Named(name)->GetComponent<engine::ui::Text>()->text(); }
  CameraManager* Cameras() const { return w.engine.FindObjectOfType<CameraManager>(); }
};

TEST_F(SceneFlowTest, AClearSwingsTheCameraAndShowsTheResultOneSecondLaterWithConfetti) {
  UserDataManager::Instance()->Initialize(*Table());
  Open(OneTapStage(), 0, 0);
  ASSERT_EQ(Scene()->currentSequence(), GameScene::PLAY);
  EXPECT_FALSE(Named("Result")->activeSelf());
  TapToClear();

  const int wait = FramesToReach(1.f);
  w.Step(wait - 1);
  EXPECT_FALSE(Named("Result")->activeSelf());
  // The swing to the clear view takes the same second.
  const float length = content::kCameraDistances[PlayerCameraTypes::MIDDLE] * 0.95f;
  const float p = 30.f * engine::Math::kDeg2Rad, y = 30.f * engine::Math::kDeg2Rad;
  const Vector3 clearView = length * Vector3(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
  EXPECT_LT(glm::distance(engine::Camera::main()->transform().position(), clearView), 1e-3f);
  w.Step();
  EXPECT_TRUE(Named("Result")->activeSelf());
  EXPECT_EQ(TextOf("ResultStageText"), "Stage 1 - 1");
  EXPECT_TRUE(Named("NextStageButton")->activeSelf());
  EXPECT_FALSE(Named("Header")->activeSelf());

  // Two emitters under the camera, showing the drawn shape, which the
  // stage's record keeps unless it is the plain square.
  int emitters = 0;
  for (engine::Transform* c : engine::Camera::main()->transform().children())
    emitters += c->gameObject()->GetComponent<engine::ParticleSystem>() ? 1 : 0;
  EXPECT_EQ(emitters, 2);
  const content::ConfettiAssets& confetti = content::SceneAssets::Of(w.engine).confetti();
  const engine::TextureHandle shown = confetti.material->GetTexture("_ShapeTexture");
  const auto record = Record(Table()->level[0].stageData[0]);
  EXPECT_TRUE(record->isClear);
  EXPECT_EQ(record->haveHeartConfetti, shown == confetti.heart);
  EXPECT_EQ(record->haveStarConfetti, shown == confetti.star);
  EXPECT_EQ(record->haveLightningConfetti, shown == confetti.lightning);
  EXPECT_TRUE(shown == confetti.square || record->haveHeartConfetti || record->haveStarConfetti ||
              record->haveLightningConfetti);
}

TEST_F(SceneFlowTest, RetryReplaysTheSameStageAndNextStageGoesOnToTheFollowingOne) {
  const auto stage = OneTapStage();
  Open(stage, 0, 0);
  TapToClear();
  StepToResult();
  engine::Ref<StageManager> first(Stage());
  TapUi("RetryButton");
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  StepUntilPlay();
  EXPECT_EQ(first.Get(), nullptr) << "the scene was loaded again";
  EXPECT_EQ(Stage()->stageData(), stage);
  EXPECT_EQ(Stage()->LevelIndex(), 0);
  EXPECT_EQ(Stage()->StageIndex(), 0);
  EXPECT_EQ(TextOf("StageText"), "Stage 1 - 1");

  TapToClear();
  StepToResult();
  TapUi("NextStageButton");
  StepUntilPlay();
  EXPECT_EQ(Stage()->stageData(), Table()->level[0].stageData[1]);
  EXPECT_EQ(Stage()->LevelIndex(), 0);
  EXPECT_EQ(Stage()->StageIndex(), 1);
  EXPECT_EQ(TextOf("StageText"), "Stage 1 - 2");
  EXPECT_TRUE(Game()->IsPlay());
}

TEST_F(SceneFlowTest, OnTheLastStageOfTheTableThereIsNoNextStageButton) {
  const int lastLevel = static_cast<int>(Table()->level.size()) - 1;
  ASSERT_GE(lastLevel, 0);
  const int lastStage = static_cast<int>(Table()->level[static_cast<size_t>(lastLevel)].stageData.size()) - 1;
  Open(OneTapStage(), lastLevel, lastStage);
  TapToClear();
  StepToResult();
  EXPECT_FALSE(Named("NextStageButton")->activeSelf());
  EXPECT_TRUE(Named("RetryButton")->activeSelf());
  EXPECT_EQ(TextOf("ResultStageText"),
            "Stage " + std::to_string(lastLevel + 1) + " - " + std::to_string(lastStage + 1));
}

// Home leads to the menu, where the cleared stage shows cleared and the
// next one open; choosing it plays it.
TEST_F(SceneFlowTest, HomeGoesToTheMenuWhichOffersTheNextOpenStage) {
  ASSERT_GE(Table()->level[0].stageData.size(), 2u);
  UserDataManager::Instance()->Initialize(*Table());
  Open(OneTapStage(), 0, 0);
  TapToClear();
  StepToResult();
  TapUi("HomeButton");
  StepUntilScene("Menu");
  StepUntilMenuFadedIn();
  TapUi("PlayButton");
  auto* levels = w.engine.FindObjectOfType<LevelList>();
  ASSERT_NE(levels, nullptr);
  TapUi(*levels->items().at(0));
  auto* stages = w.engine.FindObjectOfType<StageList>();
  ASSERT_NE(stages, nullptr);
  const StageButton* first = stages->items().at(0)->GetComponent<StageButton>();
  const StageButton* second = stages->items().at(1)->GetComponent<StageButton>();
  EXPECT_TRUE(first->clearIcon()->activeSelf());
  EXPECT_TRUE(second->IsActive());
  EXPECT_FALSE(second->clearIcon()->activeSelf());
  EXPECT_TRUE(second->newIcon()->activeSelf());
  TapUi(*stages->items().at(1));
  StepUntilScene("Game");
  StepUntilPlay();
  EXPECT_EQ(Stage()->stageData(), Table()->level[0].stageData[1]);
  EXPECT_EQ(Stage()->StageIndex(), 1);
}

TEST_F(SceneFlowTest, OnAFreshSaveTheMenuOpensOnlyTheFirstStageAndChoosingItStartsIt) {
  w.engine.sceneManager().LoadSceneNow(content::kFirstScene);
  EXPECT_EQ(w.engine.sceneManager().activeSceneName(), content::kMenuScene) << "the game opens in the menu";
  w.Step();
  EXPECT_FALSE(Record(Table()->level[0].stageData[0])->isLock) << "the first stage opens";
  if (Table()->level[0].stageData.size() > 1) { EXPECT_TRUE(Record(Table()->level[0].stageData[1])->isLock); }
  StepUntilMenuFadedIn();
  TapUi("PlayButton");
  TapUi(*w.engine.FindObjectOfType<LevelList>()->items().at(0));
  TapUi(*w.engine.FindObjectOfType<StageList>()->items().at(0));
  StepUntilScene("Game");
  StepUntilPlay();
  EXPECT_EQ(Stage()->stageData(), Table()->level[0].stageData[0]);
}

// Started straight into play, the game picks up at the player's first open
// stage that is not cleared yet.
TEST_F(SceneFlowTest, TheGameOpensOnThePlayersFirstOpenStage) {
  ASSERT_GE(Table()->level[0].stageData.size(), 3u);
  UserDataManager::Instance()->Initialize(*Table());
  for (int s : {0, 1}) {
    UserDataManager::UnlockStage(Table()->level[0].stageData[static_cast<size_t>(s)]);
    UserDataManager::MarkedClearFlag(Table()->level[0].stageData[static_cast<size_t>(s)]);
  }
  UserDataManager::UnlockStage(Table()->level[0].stageData[2]);
  w.engine.sceneManager().LoadSceneNow(content::kGameScene);
  StepUntilPlay();
  EXPECT_EQ(Stage()->stageData(), Table()->level[0].stageData[2]);
  EXPECT_EQ(Stage()->StageIndex(), 2);
  EXPECT_EQ(TextOf("StageText"), "Stage 1 - 3");
}

// The stage tools frame stages with PlaceStageCamera; the game's camera
// manager must put the camera in the same place, on 9:16 and taller screens.
TEST_F(SceneFlowTest, TheCameraStartsWherePlaceStageCameraPutsIt) {
  const struct {
    PlayerCameraTypes::CAMERA_DISTANCE_TYPE type;
    Vector3 rotate;
    int height;
  } cases[] = {{PlayerCameraTypes::NEAR, {45.f, 130.f, 0.f}, 1280},
               {PlayerCameraTypes::MIDDLE, {-30.f, -90.f, 0.f}, 1280},
               {PlayerCameraTypes::FAR, {10.f, 200.f, 0.f}, 1640},
               {PlayerCameraTypes::VERY_FAR, {0.f, 0.f, 0.f}, 1640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.type << ", height " << c.height);
    w.engine.screen().height = c.height;
    Open(StageBuilder().Camera(c.type, c.rotate).Focus({0.f, 0.f, 0.f}).Build());
    engine::Camera* game = engine::Camera::main();
    auto* scratch = w.engine.CreateGameObject("Scratch")->AddComponent<engine::Camera>();
    scratch->SetFieldOfView(content::kCameraFieldOfView);
    content::PlaceStageCamera(*scratch, c.type, c.rotate);
    EXPECT_LT(glm::distance(game->transform().position(), scratch->transform().position()), 1e-3f);
    EXPECT_LT(engine::Math::Angle(game->transform().rotation(), scratch->transform().rotation()), 1e-2f);
    EXPECT_NEAR(game->fieldOfView(), scratch->fieldOfView(), 1e-3f);
  }
}

// Each arrow turns the view one step as soon as it is tapped; reset turns
// it back; the zoom slider at its top moves the camera out.
TEST_F(SceneFlowTest, TheCameraButtonsAndTheZoomSliderMoveTheView) {
  Open(OneTapStage(), 0, 0);
  PlayerCamera* orbit = Cameras()->playerCamera();
  const int turn = FramesToReach(content::kCameraStepTime) + 1;
  const struct {
    const char* button;
    float pitch;
    float yaw;
  } steps[] = {{"CameraLeftButton", 20.f, 0.f},
               {"CameraRightButton", 20.f, 30.f},
               {"CameraUpButton", -10.f, 30.f},
               {"CameraDownButton", 20.f, 30.f}};
  for (const auto& s : steps) {
    TapUi(s.button);
    EXPECT_TRUE(orbit->IsUpdateRotate()) << s.button << " turns at once";
    w.Step(turn);
    EXPECT_NEAR(orbit->degPitch(), s.pitch, 1e-3f) << s.button;
    EXPECT_NEAR(orbit->degYaw(), s.yaw, 1e-3f) << s.button;
  }
  TapUi("CameraLeftButton");
  w.Step(turn);
  TapUi("CameraResetButton");
  w.Step(FramesToReach(content::kCameraResetTime) + 1);
  EXPECT_NEAR(orbit->degYaw(), 30.f, 1e-3f);
  EXPECT_NEAR(orbit->degPitch(), 20.f, 1e-3f);
  EXPECT_EQ(Game()->state(), GameManager::PLAY) << "no tap reached the stage";
  EXPECT_FALSE(Stage()->IsDrivingGimmick());

  const float before = glm::length(engine::Camera::main()->transform().position());
  const engine::ui::Rect track = Named("ZoomSlider")->GetComponent<engine::ui::RectTransform>()->screenRect();
  w.backend.Press(track.center().x, track.y + track.height - 1.f);
  w.Step();
  w.backend.Release();
  w.Step(30);
  EXPECT_NEAR(before, content::kCameraDistances[PlayerCameraTypes::MIDDLE], 1e-3f);
  EXPECT_NEAR(glm::length(engine::Camera::main()->transform().position()), before + content::kCameraZoomOut, 0.1f);
}

// A desktop player's ways: arrow keys step as the arrows do, the wheel and
// +/- move the zoom slider, a drag over empty space turns the view.
TEST_F(SceneFlowTest, ArrowKeysTheWheelAndADragOverEmptySpaceMoveTheView) {
  Open(OneTapStage(), 0, 0);
  PlayerCamera* orbit = Cameras()->playerCamera();
  const int turn = FramesToReach(content::kCameraStepTime) + 1;
  auto press = [&](engine::Key k) {
    w.backend.Key(k, true);
    w.Step();
    w.backend.Key(k, false);
    w.Step(turn);
  };
  ASSERT_NEAR(orbit->degYaw(), 30.f, 1e-3f) << "the stage's starting yaw";
  press(engine::Key::Right);
  EXPECT_NEAR(orbit->degYaw(), 60.f, 1e-3f);
  press(engine::Key::Left);
  press(engine::Key::Left);
  EXPECT_NEAR(orbit->degYaw(), 0.f, 1e-3f);
  press(engine::Key::Up);
  EXPECT_NEAR(orbit->degPitch(), -10.f, 1e-3f);
  press(engine::Key::Down);
  EXPECT_NEAR(orbit->degPitch(), 20.f, 1e-3f);

  auto* zoom = Named("ZoomSlider")->GetComponent<engine::ui::Slider>();
  ASSERT_NE(zoom, nullptr);
  w.engine.input().Scroll(-3.f);  // towards the player: farther out
  w.Step();
  EXPECT_NEAR(zoom->value(), 0.3f, 1e-5f);
  press(engine::Key::Plus);
  EXPECT_NEAR(zoom->value(), 0.2f, 1e-5f);
  w.engine.input().Scroll(5.f);
  w.Step();
  EXPECT_EQ(zoom->value(), 0.f) << "the slider keeps to its range";
  press(engine::Key::Minus);
  EXPECT_NEAR(zoom->value(), 0.1f, 1e-5f);

  // From the left edge, clear of every control and of the stage.
  w.backend.Press(30.f, 700.f);
  w.Step();
  w.backend.Move(130.f, 700.f);
  w.Step(turn);
  w.backend.Release();
  w.Step();
  EXPECT_NEAR(orbit->degYaw(), 30.f, 1e-3f) << "a drag to the right is the right arrow";
  EXPECT_EQ(Game()->state(), GameManager::PLAY);
  EXPECT_FALSE(Stage()->IsDrivingGimmick()) << "no carrier was tapped";
}

}  // namespace
}  // namespace scenario
