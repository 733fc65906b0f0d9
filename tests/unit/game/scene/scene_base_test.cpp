/*
 * Runs a scene controller and its fade object frame by frame in a small engine world and checks
 * how the fade gates a scene change. Open loads a registered scene by name, which calls Build to
 * create and connect the fade and the TestScene, and then steps one frame. From there a test
 * requests a change or an end, steps a computed number of frames and reads the alpha, the active
 * scene and the captured log. The FadeObject tests at the end drive a fade directly, with no
 * controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/scene/fade_object.h"
#include "game/scene/scene_base.h"
#include "scene_fixture.h"
#include "support/world.h"

namespace {

using namespace scene_test;
using Veltrane::FadeObject;
using Veltrane::SceneBase;

// A scene controller that opens the protected operations to the tests and
// notes what the fade was doing when its OnStart ran.
class TestScene : public SceneBase {
  ENGINE_COMPONENT(TestScene)
 public:
  void End() { RequestEndScene(); }
  bool DoneFadeIn() const { return IsDoneFadeIn(); }
  bool DoneFadeOut() const { return IsDoneFadeOut(); }
  void Pitch(float p) { SetAudioSourcePitch(p); }
  void Volume(float v) { SetAudioSourceVolume(v); }
  // Starts as true so that the test expecting false passes only if OnStart really ran and
  // overwrote it.
  bool fadingAtOnStart = true;

 protected:
  void OnStart() override {
    const FadeObject* fade = gameObject()->engine()->FindObjectOfType<FadeObject>();
    fadingAtOnStart = fade && fade->IsUpdateFade();
  }
};

class SceneBaseTest : public ::testing::Test {
 protected:
  SceneBaseTest() {
    // Both names share one builder, so the scenes differ only in the active name. The lambda
    // captures the fixture, so withFade is read at each load and not at registration.
    for (const char* name : {"Menu", "Game"})
      w.engine.sceneManager().Register(name, [this](engine::Engine& e) { Build(e); });
  }

  // The fade comes first, so it has moved before the controller looks.
  void Build(engine::Engine& e) {
    FadeObject* fade = withFade ? MakeFade(e) : nullptr;
    auto* scene = e.CreateGameObject("Scene")->AddComponent<TestScene>();
    scene->SetFadeObject(fade);
    scene->SetFadeInTime(0.5f);
    scene->SetFadeOutTime(0.5f);
  }
  // The step after the load runs the controller's OnStart and starts the fade-in. That frame
  // already counts towards the fade's length in the tests below.
  void Open(const char* name) {
    w.engine.sceneManager().LoadSceneNow(name);
    w.Step();
  }
  // Looked up anew on each call because a scene change replaces the controller; a pointer kept
  // across the change must not be dereferenced.
  TestScene* Scene() const { return w.engine.FindObjectOfType<TestScene>(); }
  // Walks the object list itself, because the tests also need the fade after a finished fade-in
  // has deactivated its object. Destroyed objects are skipped, so after a change the new scene's
  // fade is the one returned.
  FadeObject* Fade() const {
    for (const auto& o : w.engine.objects())
      if (auto* f = o->GetComponent<FadeObject>(); f && !o->IsDestroyed()) return f;
    return nullptr;
  }
  float Alpha() const { return Fade()->image()->color().a; }
  const std::string& Active() { return w.engine.sceneManager().activeSceneName(); }

  // Declared before the world, so it is constructed first and destroyed last and can record lines
  // written while the world is set up or torn down.
  engine::LogCapture log;
  testing_support::World w;
  // Has to be changed before Open, since Build reads it during the load.
  bool withFade = true;
};

TEST_F(SceneBaseTest, OnStartRunsBeforeTheFadeInAndTheFrameDoesNotWaitForIt) {
  Open("Game");
  EXPECT_FALSE(Scene()->fadingAtOnStart);
  EXPECT_TRUE(Fade()->IsUpdateFadeIn());
  // The controller has already reached its normal update state while the fade-in is still running,
  // so play is not held up by the fade.
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::CHILD_UPDATE);
  EXPECT_EQ(Scene()->nextSceneKind(), SceneBase::_NONE);
  EXPECT_EQ(Scene()->SceneName(SceneBase::MENU), "Menu");
  EXPECT_EQ(Scene()->SceneName(SceneBase::GAME), "Game");
}

// Fade-in from opaque, then a half-second fade-out from transparent: half
// way at 0.25 s, opaque at 0.5 s, and the next scene loads in that frame.
TEST_F(SceneBaseTest, FadesInThenOutAndLoadsTheNextSceneWhenTheFadeOutIsFound) {
  Open("Game");
  const int half = FramesToReach(0.25f);
  const int whole = FramesToReach(0.5f);
  // Open has used one frame, so this stops one frame short of the end. If half a second is 30
  // frames, 1 + 28 gives 29, and the single step below is the 30th.
  w.Step(whole - 2);
  EXPECT_TRUE(Fade()->gameObject()->activeSelf());
  EXPECT_GT(Alpha(), 0.f);
  w.Step();
  EXPECT_FALSE(Fade()->gameObject()->activeSelf()) << "a finished fade-in stops covering the screen";
  EXPECT_FLOAT_EQ(Alpha(), 0.f);
  EXPECT_TRUE(Scene()->DoneFadeIn());

  Scene()->RequestChangeScene(SceneBase::MENU);
  // The state and the fade's object change inside the request itself, before another frame is
  // stepped.
  EXPECT_EQ(Scene()->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_TRUE(Fade()->gameObject()->activeSelf());
  w.Step(half);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-5f);
  // Brings the fade-out to its last frame but one, for example 15 + 14 = 29 of 30, where the old
  // scene must still be active.
  w.Step(whole - half - 1);
  EXPECT_LT(Alpha(), 1.f);
  EXPECT_EQ(Active(), "Game");
  TestScene* old = Scene();
  w.Step();
  EXPECT_EQ(Active(), "Menu");
  EXPECT_NE(Scene(), old);
  EXPECT_FLOAT_EQ(Alpha(), 1.f) << "the new scene starts behind an opaque image";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SceneBaseTest, ChangingToTheSameSceneReloadsIt) {
  Open("Game");
  // The active name stays "Game" through a reload, so the name proves nothing. The reference turns
  // null once the old controller is destroyed, which does show the replacement.
  engine::Ref<TestScene> old(Scene());
  Scene()->RequestChangeScene(SceneBase::GAME);
  w.Step(FramesToReach(0.5f));
  EXPECT_EQ(old.Get(), nullptr);
  ASSERT_NE(Scene(), nullptr);
  EXPECT_EQ(Active(), "Game");
  // The new controller needs a frame of its own before its fade-in is running.
  w.Step();
  EXPECT_TRUE(Fade()->IsUpdateFadeIn());
}

TEST_F(SceneBaseTest, EndingWithoutANextSceneFadesOutAndReportsItEveryFrame) {
  Open("Game");
  TestScene* scene = Scene();
  scene->End();
  w.Step(FramesToReach(0.5f) - 1);
  EXPECT_EQ(log.Count("Error - SceneBase::UpdateChangeScene() - Next Scene is Invalid..."), 0);
  // The first of these three steps completes the fade-out and logs the error. The two after it log
  // it again, because the controller stays in FADEOUT with no scene to load.
  w.Step(3);
  EXPECT_EQ(log.Count("Error - SceneBase::UpdateChangeScene() - Next Scene is Invalid..."), 3);
  EXPECT_EQ(Scene(), scene);
  EXPECT_EQ(scene->currentSceneSystemSequence(), SceneBase::FADEOUT);
  EXPECT_FLOAT_EQ(Alpha(), 1.f);
}

TEST_F(SceneBaseTest, WithoutAFadeObjectBothFadesCountAsDoneAndTheChangeIsImmediate) {
  withFade = false;
  Open("Game");
  EXPECT_EQ(log.Count("Error - SceneBase::OnEndScene() - FadeObject is null..."), 1);
  EXPECT_TRUE(Scene()->DoneFadeIn());
  EXPECT_TRUE(Scene()->DoneFadeOut());
  // A count of one means that the direct call above logged the warning and that opening the scene
  // logged none.
  EXPECT_EQ(log.Count("Warning - SceneBase::IsDoneFadeIn() - FadeObject is null..."), 1);
  EXPECT_EQ(log.Count("Warning - SceneBase::IsDoneFadeOut() - FadeObject is null..."), 1);
  Scene()->RequestChangeScene(SceneBase::MENU);
  EXPECT_EQ(log.Count("Error - SceneBase::OnEndScene() - FadeObject is null..."), 2);
  w.Step();
  EXPECT_EQ(Active(), "Menu");
}

TEST_F(SceneBaseTest, PlaysOneShotsOnItsSourceAndWarnsWithoutSourceOrClip) {
  Open("Game");
  TestScene* scene = Scene();
  scene->PlaySE(LongClip("se"));
  EXPECT_EQ(log.Count("Warning - SceneBase::PlaySE() - AudioSource is null..."), 1);
  scene->Pitch(1.5f);
  scene->Volume(0.5f);
  EXPECT_EQ(log.Count("Error - SceneBase::SetDefaultAudioSource() - AudioSource is null..."), 1);
  EXPECT_EQ(log.Count("Error - SceneBase::SetAudioSourceVolume() - AudioSource is null..."), 1);

  auto* source = scene->gameObject()->AddComponent<engine::AudioSource>();
  scene->SetAudioSource(source);
  scene->PlaySE(nullptr);
  EXPECT_EQ(log.Count("Warning - SceneBase::PlaySE() - Clip is null..."), 1);
  EXPECT_FALSE(source->isPlaying());
  // Each clip lasts five seconds, so the source cannot have fallen silent before isPlaying is
  // read.
  scene->PlaySE(LongClip("a"));
  scene->PlaySE(LongClip("b"));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr) << "one-shots leave the main clip alone";
  scene->Pitch(1.5f);
  scene->Volume(0.5f);
  EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
}

class FadeObjectTest : public ::testing::Test {
 protected:
  engine::LogCapture log;
  testing_support::World w;
};

TEST_F(FadeObjectTest, FadesFromThePresentAlphaAndANewRequestReplacesTheOldOne) {
  FadeObject* fade = MakeFade(w.engine, 0.4f);
  w.Step();
  fade->RequestStartFadeOut(1.f);
  w.Step(FramesToReach(0.5f));
  // Halfway from 0.4 to the target of 1 is 0.4 + 0.6 * 0.5 = 0.7. A fade that restarted from
  // transparent would read 0.5 here.
  EXPECT_NEAR(fade->image()->color().a, 0.7f, 1e-4f);

  // A fade-out asked for during a fade-in ends as a fade-out: the image
  // stays up and the fade is reported finished.
  fade->RequestStartFadeIn(1.f);
  w.Step(10);
  fade->RequestStartFadeOut(0.25f);
  EXPECT_FALSE(fade->IsUpdateFadeIn());
  w.Step(FramesToReach(0.25f));
  EXPECT_FALSE(fade->IsUpdateFade());
  EXPECT_TRUE(fade->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(fade->image()->color().a, 1.f);
  EXPECT_FLOAT_EQ(fade->image()->color().r, 0.f) << "only the alpha fades";
}

TEST_F(FadeObjectTest, AFadeOfNoLengthEndsAtOnceAtItsTarget) {
  FadeObject* fade = MakeFade(w.engine, 1.f);
  w.Step();
  fade->RequestStartFadeIn(0.f);
  w.Step();
  EXPECT_FALSE(fade->IsUpdateFade());
  EXPECT_FALSE(fade->gameObject()->activeSelf());
  EXPECT_EQ(fade->image()->color().a, 0.f);
  fade->RequestStartFadeOut(0.f);
  w.Step();
  EXPECT_EQ(fade->image()->color().a, 1.f);
  // A progress value worked out as elapsed time over a length of zero could become NaN, so the
  // alpha is checked for that as well as for its target.
  EXPECT_FALSE(std::isnan(fade->alpha()));
}

TEST_F(FadeObjectTest, WithoutAnImageItRemovesItself) {
  engine::GameObject* obj = w.engine.CreateGameObject("Fade");
  // Held through a reference because the component is destroyed during the step, when its OnStart
  // finds no image. The fade-out requested beforehand does not keep it alive.
  engine::Ref<FadeObject> fade(obj->AddComponent<FadeObject>());
  fade->RequestStartFadeOut(0.5f);
  w.Step();
  EXPECT_EQ(log.Count("Error - FadeObject::OnStart() - Image is null..."), 1);
  EXPECT_EQ(fade.Get(), nullptr);
}

}  // namespace
