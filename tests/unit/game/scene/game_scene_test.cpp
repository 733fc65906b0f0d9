#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/camera/camera_manager.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "game/save/user_data_manager.h"
#include "game/scene/clear_performance_manager.h"
#include "game/scene/game_result.h"
#include "game/scene/game_scene.h"
#include "game/scene/interstitial_advert.h"
#include "game/util/singleton_behaviour.h"
#include "scene_fixture.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace {

using namespace scene_test;
using namespace Veltrane;
using Kind = CameraManager::CAMERA_KIND;

// An advert that loads when told to and counts the requests to show it.
class FakeAdvert : public InterstitialAdvert {
  // Showing the advert is only counted and nothing reports it as closed, so a test plays the
  // closing itself by calling RequestNextScene on the scene.
  ENGINE_COMPONENT(FakeAdvert)
 public:
  void ShowInterstitialAd() override { ++showRequests; }
  bool IsShowEnabled() const override { return loaded; }
  bool loaded = false;
  int showRequests = 0;
};

// What each rebuilt game scene is made with.
struct RigSettings {
  // Without a panel the scene has no object named Result, so ResultShown cannot be used.
  bool withResult = true;
  bool withAdvert = false;
  bool advertLoaded = false;
  // Confetti ranges: lightning, star, heart, max.
  std::array<int, 4> ranges{1, 10, 20, 100};
};

// A game scene of the behaviours under test, without stage objects: the
// test clears the stage through the game manager, as the completion judge
// does after a frame's updates.
class GameSceneTest : public save_test::SaveTest {
 protected:
  // The table has two stages in the first level and one in the second. That gives the three cases
  // the tests need: a next stage in the same level (0, 0), one in the next level (0, 1), and none
  // (1, 0). The user data is initialised from the same table, so Record finds an entry for each
  // key.
  GameSceneTest() {
    // The quit state outlives a single test, so it is reset here and again in the destructor, and
    // no test starts from what another left.
    Utillity::SingletonQuitState::ResetForTesting();
    table = std::make_shared<StageTable>();
    table->level.resize(2);
    for (const char* key : {"sceneA", "sceneB"}) table->level[0].stageData.push_back(Stage(key));
    table->level[1].stageData.push_back(Stage("sceneC"));
    UserDataManager::Instance()->Initialize(*table);
    auto& scenes = w.engine.sceneManager();
    // Only registers the builder. Build runs at each load, including the reloads the scene starts
    // itself, and uses the settings as they are at that moment.
    scenes.Register("Game", [this](engine::Engine& e) { Build(e); });
    scenes.Register("Menu", [](engine::Engine& e) { e.CreateGameObject("MenuMarker"); });
  }
  ~GameSceneTest() override { Utillity::SingletonQuitState::ResetForTesting(); }

  // The key has to be unique within the table, as it is what ties a stage to its saved record.
  static std::shared_ptr<StageData> Stage(const char* key) {
    auto s = std::make_shared<StageData>();
    s->saveKey = key;
    return s;
  }

  // Creates the objects first and connects them afterwards, because the stage manager and the game
  // manager each need a pointer to the other.
  void Build(engine::Engine& e) {
    FadeObject* fade = MakeFade(e);
    engine::GameObject* stageObj = e.CreateGameObject("StageManager");
    // Open finds the stage manager by this tag once the scene has loaded.
    stageObj->SetTag("StageManager");
    auto* sm = stageObj->AddComponent<StageManager>();
    auto* gm = e.CreateGameObject("GameManager")->AddComponent<GameManager>();
    engine::GameObject* camObj = e.CreateGameObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cm = e.CreateGameObject("CameraManager")->AddComponent<CameraManager>();
    cm->SetCamera(camObj->AddComponent<engine::Camera>());
    cm->playerCamera()->SetDistances({16.f, 20.f, 25.f, 30.f});
    sm->SetStageTable(table);
    sm->SetGameManager(gm);
    sm->SetCameraManager(cm);
    sm->SetDebugStageData(table->level[0].stageData[0]);
    gm->SetStageManager(sm);

    auto* cpm = e.CreateGameObject("ClearPerformanceManager")->AddComponent<ClearPerformanceManager>();
    cpm->SetCameraManager(cm);
    // The order is lightning, star, heart, max. With the rig's default of 1, 10, 20, 100 the shape
    // is random, so tests that check a record narrow the ranges first.
    cpm->SetConfettiRanges(settings.ranges[0], settings.ranges[1], settings.ranges[2], settings.ranges[3]);

    auto* scene = e.CreateGameObject("GameScene")->AddComponent<GameScene>();
    scene->SetFadeObject(fade);
    scene->SetFadeInTime(0.5f);
    scene->SetFadeOutTime(0.5f);
    scene->SetStageManager(sm);
    scene->SetGameManager(gm);
    scene->SetClearPerformanceManager(cpm);
    scene->SetBGMClip(bgm);
    scene->SetCompleteSE(complete);
    scene->SetSelectButtonSE(select);
    if (settings.withResult) scene->SetResult(BuildResult(e));
    if (settings.withAdvert) {
      auto* ad = e.CreateGameObject("Advert")->AddComponent<FakeAdvert>();
      ad->loaded = settings.advertLoaded;
      scene->SetGoogleAdsInterstitial(ad);
    }
  }

  // Builds the panel with the parts these tests look at and leaves the glow and the label unset.
  // The object names matter, since Named looks up Result, Complete, ResultStageText and
  // NextStageButton by them.
  GameResult* BuildResult(engine::Engine& e) {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(e, "Canvas");
    engine::GameObject* root = e.CreateGameObject("Result", &canvas->transform());
    // Kept inactive until it is wired, so that the behaviour wakes with its parts in place.
    root->SetActive(false);
    auto* result = root->AddComponent<GameResult>();
    auto* image = e.CreateGameObject("Complete", &root->transform())->AddComponent<engine::ui::Image>();
    image->SetMaterial(std::make_shared<engine::Material>(
        engine::ShaderDescription("UI").AddColor("_MainColor", engine::Color::White())));
    result->SetRoot(root);
    result->SetStageText(e.CreateGameObject("ResultStageText", &root->transform())->AddComponent<engine::ui::Text>());
    result->SetResultTextImage(image);
    result->SetNextStageButton(e.CreateGameObject("NextStageButton", &root->transform()));
    root->SetActive(true);
    return result;
  }

  // Loads the scene with `stage` handed over as the stage list hands it.
  void Open(int level, int stage) {
    // The stage is handed over in a scene-loaded handler because the stage manager does not exist
    // until the builder has run. The handler needs its own id to unregister, but AddSceneLoaded
    // returns that id only after the lambda is made. A shared int bridges the gap: the lambda
    // holds the pointer, and the value is filled in afterwards.
    auto& scenes = w.engine.sceneManager();
    auto id = std::make_shared<int>(0);
    auto data = table->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)];
    *id = scenes.AddSceneLoaded([&scenes, id, data, level, stage](const std::string&) {
      engine::Engine::Current()
          ->FindWithTag("StageManager")
          ->GetComponent<StageManager>()
          ->SetStageInfo(data, level, stage);
      // The handler must run once only. Left registered, it would also fire on the scene's own
      // later loads and hand this stage over again, hiding what retry or next stage had passed on.
      scenes.RemoveSceneLoaded(*id);
    });
    scenes.LoadSceneNow("Game");
    // Runs the new scene's first frame, so frame counts after Open start with one frame already
    // spent.
    w.Step();
  }
  // Open, wait out the fade-in, clear, and step into the completion.
  void OpenAndClear(int level, int stage) {
    // The fade-in ends on the 30th frame. Open spends one and the wait adds 30, so play has been
    // running for a frame when the stage is cleared.
    Open(level, stage);
    w.Step(FramesToReach(0.5f));
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_EQ(Scene()->currentSequence(), GameScene::PLAY);
    Game()->OnClear();
    w.Step();
    ASSERT_EQ(Scene()->currentSequence(), GameScene::COMPLETE);
  }
  void ToResult() {
    // Counts from the frame that entered the completion, so it must directly follow OpenAndClear
    // or a step that has just reached COMPLETE.
    w.Step(FramesToReach(1.f));
    ASSERT_EQ(Scene()->currentSequence(), GameScene::RESULT);
  }

  // These search the engine on each call and keep no pointer, because a scene change destroys the
  // objects found before it.
  GameScene* Scene() const { return w.engine.FindObjectOfType<GameScene>(); }
  GameManager* Game() const { return w.engine.FindObjectOfType<GameManager>(); }
  StageManager* StageMgr() const { return w.engine.FindObjectOfType<StageManager>(); }
  CameraManager* Cameras() const { return w.engine.FindObjectOfType<CameraManager>(); }
  FakeAdvert* Advert() const { return w.engine.FindObjectOfType<FakeAdvert>(); }
  // Searches the engine's object list, which also holds inactive objects, so the hidden panel can
  // be found. Destroyed objects still in the list are skipped, and the first match wins if a name
  // occurs twice.
  engine::GameObject* Named(const std::string& name) const {
    for (const auto& o : w.engine.objects())
      if (!o->IsDestroyed() && o->name() == name) return o.get();
    return nullptr;
  }
  bool ResultShown() const { return Named("Result")->activeSelf(); }

  SoundObject* Music() const { return SoundManager::Instance()->BGM(); }
  // Names the clips of the effect voices playing now, in list order. A voice whose object is gone
  // yields null from its reference and is passed over. The names are those given to LongClip in
  // the fields below.
  std::vector<std::string> PlayingSE() const {
    std::vector<std::string> out;
    for (const auto& ref : SoundManager::Instance()->seList())
      if (SoundObject* voice = ref.Get(); voice && voice->IsPlaying())
        out.push_back(voice->audioSource()->clip()->name());
    return out;
  }
  // Level and stage are indices from zero, unlike the caption, which counts from one.
  std::shared_ptr<StageInfo> Record(int level, int stage) const {
    return UserDataManager::Instance()->GetStageInfo(
        table->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)]->saveKey);
  }

  engine::LogCapture log;
  testing_support::World w;
  std::shared_ptr<StageTable> table;
  // Read by Build during a load, so a change made after Open shows only in the next scene.
  RigSettings settings;
  std::shared_ptr<engine::AudioClip> bgm = LongClip("bgm");
  std::shared_ptr<engine::AudioClip> complete = LongClip("complete");
  std::shared_ptr<engine::AudioClip> select = LongClip("select");
};

TEST_F(GameSceneTest, StartsHiddenWithTheMusicAndBeginsPlayWhenTheFadeInEnds) {
  Open(0, 0);
  // The tests count frames at 60 a second, and the scene is expected to set that rate itself with
  // vertical sync off.
  EXPECT_EQ(engine::Time::vSyncCount(), 0);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_FALSE(ResultShown());
  EXPECT_EQ(Scene()->currentSequence(), GameScene::FADE_IN);
  ASSERT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(Music()->audioSource()->clip(), bgm);
  EXPECT_TRUE(Music()->audioSource()->loop());
  EXPECT_FLOAT_EQ(Music()->audioSource()->volume(), 1.f);

  // Open has run one frame and 30 - 2 more make 29, the last of the fade-in. The next step is the
  // 30th and begins play.
  w.Step(FramesToReach(0.5f) - 2);
  EXPECT_EQ(Scene()->currentSequence(), GameScene::FADE_IN);
  EXPECT_FALSE(Game()->IsPlay());
  w.Step();
  EXPECT_EQ(Scene()->currentSequence(), GameScene::PLAY);
  EXPECT_TRUE(Game()->IsPlay());
}

// The completion lowers the music, plays its sound and swings the camera;
// the panel comes up on the first frame at least 1.0 s later, captioned and
// tinted, with the confetti shape recorded for the stage.
TEST_F(GameSceneTest, TheResultComesUpOnTheFirstFrameAtLeastOneSecondAfterTheCompletion) {
  settings.ranges = {0, 0, 100, 100};  // always a heart
  Open(0, 1);
  w.Step(FramesToReach(0.5f));
  // The colour goes to the game manager, not to the panel. The blue tint checked at the end shows
  // that the scene passes it on when the result comes up.
  Game()->SetCompleteTextImageColor(LaserTypes::BLUE);
  Game()->OnClear();
  w.Step();
  ASSERT_EQ(Scene()->currentSequence(), GameScene::COMPLETE);
  EXPECT_FLOAT_EQ(Music()->audioSource()->volume(), GameScene::kCompleteBGMVolume);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(PlayingSE(), std::vector<std::string>{"complete"});
  EXPECT_EQ(Cameras()->currentCameraType(), Kind::CLEAR_PERFORMANCE);
  // Build sets no interpolation time, so this is the clear performance manager's own default of
  // one second.
  EXPECT_FLOAT_EQ(Cameras()->activeCamera()->interpTime(), 1.f);

  // Stops one frame short. The panel must still be hidden and the confetti not yet recorded, which
  // ties both to the same frame, the next one.
  w.Step(FramesToReach(1.f) - 1);
  EXPECT_FALSE(ResultShown());
  EXPECT_FALSE(Record(0, 1)->haveHeartConfetti);
  w.Step();
  EXPECT_TRUE(ResultShown());
  EXPECT_LT(Named("Complete")->transform().localScale().x, 0.55f)
      << "the first frame of the panel shows the image at the bounce's starting size";
  EXPECT_EQ(Scene()->currentSequence(), GameScene::RESULT);
  EXPECT_GE(Scene()->completeTimer(), 1.f);
  // Indices 0 and 1 appear as 1 and 2, so the scene adds one to each before it captions the panel.
  EXPECT_EQ(Named("ResultStageText")->GetComponent<engine::ui::Text>()->text(), "Stage 1 - 2");
  EXPECT_EQ(Named("Complete")->GetComponent<engine::ui::Image>()->material()->GetColor("_MainColor"),
            engine::Color(0.f, 0.f, 1.f, 1.f));
  EXPECT_TRUE(Named("NextStageButton")->activeSelf()) << "stage 2 - 1 follows";
  EXPECT_TRUE(Record(0, 1)->haveHeartConfetti);
  // Only the shape that was drawn is marked for the stage.
  EXPECT_FALSE(Record(0, 1)->haveStarConfetti);
  EXPECT_TRUE(Record(0, 1)->isClear);
}

// A stage the judge clears while the screen still fades in stays cleared:
// the fade-in's end goes straight on to the completion instead of play.
TEST_F(GameSceneTest, AStageClearedDuringTheFadeInGoesStraightToItsCompletion) {
  Open(0, 0);
  // Comes after a single frame of fade-in, well before play would begin.
  Game()->OnClear();
  // With the frame spent in Open this is the 30th, on which the sequence passes through PLAY. The
  // clear must survive that change, for the next frame reads it and moves on to the completion.
  w.Step(FramesToReach(0.5f) - 1);
  EXPECT_EQ(Scene()->currentSequence(), GameScene::PLAY);
  EXPECT_TRUE(Game()->IsCompleted());
  w.Step();
  EXPECT_EQ(Scene()->currentSequence(), GameScene::COMPLETE);
  ToResult();
  EXPECT_TRUE(ResultShown());
  // The state is checked again at the very end, since starting play must not have replaced CLEAR.
  EXPECT_EQ(Game()->state(), GameManager::CLEAR);
}

TEST_F(GameSceneTest, AfterTheLastStageTheNextStageButtonIsHiddenAndPlainConfettiMarksNothing) {
  settings.ranges = {0, 0, 0, 100};  // always plain squares
  // The table's last stage, with neither a stage nor a level after it, so there is nothing for the
  // button to lead to.
  OpenAndClear(1, 0);
  ToResult();
  EXPECT_FALSE(Named("NextStageButton")->activeSelf());
  EXPECT_EQ(Named("ResultStageText")->GetComponent<engine::ui::Text>()->text(), "Stage 2 - 1");
  // Squares have no mark of their own to check, so a plain draw has to leave the three special
  // marks unset.
  const auto record = Record(1, 0);
  EXPECT_FALSE(record->haveHeartConfetti || record->haveStarConfetti || record->haveLightningConfetti);
}

TEST_F(GameSceneTest, WithTheMusicSwitchedOffOnlyTheCompletionSoundPlays) {
  // Set before the scene opens, so the music is already off when the scene would start it.
  UserDataManager::SetPlayBGMEnabled(false);
  OpenAndClear(0, 0);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_EQ(PlayingSE(), std::vector<std::string>{"complete"});

  // Effects switched off as well: the completion is silent.
  SoundManager::StopSE();
  UserDataManager::SetPlaySEEnabled(false);
  OpenAndClear(0, 0);
  EXPECT_TRUE(PlayingSE().empty());
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(GameSceneTest, RetryWithoutAnAdvertReloadsTheSameStageAtOnce) {
  OpenAndClear(0, 1);
  ToResult();
  // The reference turns null once its object is destroyed, which tells a real reload from a scene
  // that was merely reset. A plain pointer could not be tested after the change.
  engine::Ref<GameScene> old(Scene());
  const auto stage = StageMgr()->stageData();
  // False asks for no advert, so the fade-out begins within the call and is visible before any
  // frame is stepped.
  Scene()->OnTapReloadButton(false);
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_EQ(Scene()->nextSceneKind(), SceneBase::GAME);
  EXPECT_FALSE(Music()->IsPlaying()) << "every sound stops";
  // The select sound has to start after the other sounds are stopped, or it would be cut off along
  // with them.
  EXPECT_EQ(PlayingSE(), std::vector<std::string>{"select"});

  w.Step(FramesToReach(0.5f));
  EXPECT_EQ(old.Get(), nullptr);
  ASSERT_NE(StageMgr(), nullptr);
  // Open's handler has already removed itself, so the stage found here was carried over by the
  // scene.
  EXPECT_EQ(StageMgr()->stageData(), stage);
  EXPECT_EQ(StageMgr()->LevelIndex(), 0);
  EXPECT_EQ(StageMgr()->StageIndex(), 1);
  w.Step();
  EXPECT_EQ(Scene()->currentSequence(), GameScene::FADE_IN);
}

// Next stage asks for an advert: none has loaded, so the scene changes at
// once, to the next level's first stage.
TEST_F(GameSceneTest, NextStageWithAnAdvertThatHasNotLoadedChangesAtOnce) {
  settings.withAdvert = true;
  // Stage index 1 is the last of the first level, so the next stage is index 0 of level 1, as
  // checked at the end.
  OpenAndClear(0, 1);
  ToResult();
  Scene()->OnTapNextStageButton(true);
  // The advert is asked even though it is not loaded. What decides against waiting is
  // IsShowEnabled, and so no scene change is left pending.
  EXPECT_EQ(Advert()->showRequests, 1);
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_FALSE(Scene()->HasRequestChangeSceneTask());
  w.Step(FramesToReach(0.5f));
  EXPECT_EQ(StageMgr()->stageData(), table->level[1].stageData[0]);
  EXPECT_EQ(StageMgr()->LevelIndex(), 1);
  EXPECT_EQ(StageMgr()->StageIndex(), 0);
}

TEST_F(GameSceneTest, WithALoadedAdvertTheChangeWaitsForTheAdvertToClose) {
  settings.withAdvert = true;
  settings.advertLoaded = true;
  OpenAndClear(0, 0);
  ToResult();
  Scene()->OnTapNextStageButton(true);
  EXPECT_EQ(Advert()->showRequests, 1);
  // A full second is twice the fade-out time, so a change that did not wait would have finished by
  // now. The scene stays in its normal update, still on the same stage.
  w.Step(60);
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::CHILD_UPDATE);
  EXPECT_EQ(StageMgr()->StageIndex(), 0);

  // Plays the part of the advert closing. It starts the waiting change and uses it up, so no task
  // remains for another call.
  Scene()->RequestNextScene();
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_FALSE(Scene()->HasRequestChangeSceneTask()) << "a second close changes nothing";
  w.Step(FramesToReach(0.5f));
  EXPECT_EQ(StageMgr()->StageIndex(), 1);

  // A button that wants no advert never asks for one.
  OpenAndClear(0, 0);
  ToResult();
  Scene()->OnTapReloadButton(false);
  EXPECT_EQ(Advert()->showRequests, 0);
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
}

TEST_F(GameSceneTest, HomeLoadsTheMenu) {
  OpenAndClear(0, 0);
  ToResult();
  Scene()->OnTapHomeButton(false);
  // The target is known as soon as the button is pressed, but the menu is loaded only after the
  // half-second fade-out.
  EXPECT_EQ(Scene()->nextSceneKind(), SceneBase::MENU);
  w.Step(FramesToReach(0.5f));
  EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "Menu");
  EXPECT_NE(Named("MenuMarker"), nullptr);
}

TEST_F(GameSceneTest, MissingManagersAndPanelAreWarnedAboutAndSkipped) {
  settings.withResult = false;
  // Opening gives the first warning, when the scene tries to hide the panel. The second comes when
  // the result is due. The sequence still advances to RESULT, as ToResult asserts.
  OpenAndClear(0, 0);
  EXPECT_EQ(log.Count("Warning - GameScene::SetResultActive() - Result is null"), 1);
  ToResult();
  EXPECT_EQ(log.Count("Warning - GameScene::StartResultSequence() - Result is null..."), 1);
  EXPECT_FALSE(Record(0, 0)->haveHeartConfetti || Record(0, 0)->haveStarConfetti || Record(0, 0)->haveLightningConfetti)
      << "no panel, no confetti";

  // A scene controller on its own: no fade, so play would start at once,
  // and every frame of play reports the missing game manager.
  log.Clear();
  engine::Engine& e = w.engine;
  e.sceneManager().Register("Bare", [](engine::Engine& en) { en.CreateGameObject("S")->AddComponent<GameScene>(); });
  e.sceneManager().LoadSceneNow("Bare");
  // Three frames give two warnings, because the frame that enters play does not yet check for its
  // end. A missing game manager counts as play not having ended, so the scene stays in PLAY.
  w.Step(3);
  EXPECT_EQ(Scene()->currentSequence(), GameScene::PLAY);
  EXPECT_EQ(log.Count("Warning - GameScene::IsEndPlayScene() - Game Manager is null"), 2);
}

}  // namespace
