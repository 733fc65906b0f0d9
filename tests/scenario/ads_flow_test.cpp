// Adverts in the real game scene with the house provider: the banner strip
// under the HUD, the interstitial that holds the next stage until the
// player closes it, and the scene changes that never wait when no advert
// can be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ads_build.h"
#include "engine/core/log.h"
#include "engine/platform/advertising.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/google_ads_interstitial.h"
#include "game/ads/interstitial_pacing.h"
#include "game/camera/camera_manager.h"
#include "game/camera/player_camera.h"
#include "game/util/launch_options.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

// Plays a stage that one tap clears and watches what an advert does to the scene change after it.
// The tests open the stage, clear and retry it twice, then clear a third time and press the next
// stage button, with an advert loaded, with none to be had, or with adverts off. The last test
// stays in play and measures the banner against the controls. Launch options outlive a scene, so
// the fixture copies them on construction and puts them back at the end. Waits are bounded by step
// counts.
constexpr const char* kNotLoaded = "まだ読み込みができていない";
// Counted from 0, so 4 is the fifth stage; after the next stage button the first test expects
// index 5.
constexpr size_t kStage = 4;

class AdsFlowTest : public GameSceneTest {
 protected:
  AdsFlowTest() : m_saved(Launch()) {}
  ~AdsFlowTest() override { Launch() = m_saved; }

  // The one-tap stage stands in for the fifth stage, which has no
  // tutorial over it.
  void StartOnOneTapStage() {
    UserDataManager::Instance()->Initialize(*Table());
    // The built stage is saved under the key of the table's stage at the same place, level 0 and
    // index 4, so key and place agree.
    Open(OneTapStageSavedAs(Table()->level[0].stageData[kStage]->saveKey), 0, static_cast<int>(kStage));
    ASSERT_EQ(Scene()->currentSequence(), GameScene::PLAY);
  }
  // ASSERT macros need a function that returns void, and a failed one leaves only this helper, not
  // the test that called it. On success the scene stands at RESULT, where the retry and next stage
  // buttons are tapped.
  void ClearToResult() {
    MoveContainer* carrier = Placed<MoveContainer>().at(0);
    ASSERT_TRUE(Tap(carrier->ChildGimmick(), carrier));
    ASSERT_TRUE(w.backend.StepUntil([&] { return Scene()->currentSequence() == GameScene::RESULT; }, 400));
  }
  // The named object must exist, since nothing here checks for null; TapUi checks before it asks.
  engine::Vector2 Centre(const std::string& name) const {
    return Named(name)->GetComponent<engine::ui::RectTransform>()->screenRect().center();
  }
  // Press and release fall in separate steps, so each is there for a frame of its own, and both
  // have been handled on return.
  void TapAt(const engine::Vector2& p) {
    w.backend.Press(p.x, p.y);
    w.Step();
    w.backend.Release();
    w.Step();
  }
  // The tap goes to a place on the screen, not to the object, so whatever lies on top there takes
  // it.
  void TapUi(const std::string& name) {
    engine::GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_TRUE(go->activeInHierarchy()) << name;
    TapAt(Centre(name));
  }
  bool FadingOut() const { return Scene()->currentSceneSystemSequence() == SceneBase::FADEOUT; }
  // Clears the stage and retries it, `times` over; every retry changes
  // scene at once.
  void ClearAndRetry(int times) {
    for (int i = 0; i < times; ++i) {
      ClearToResult();
      TapUi("RetryButton");
      ASSERT_TRUE(FadingOut()) << "retry " << i;
      // Scene() is tested first because there may be no scene for a moment while one replaces the
      // other.
      ASSERT_TRUE(w.backend.StepUntil([&] { return Scene() && Scene()->currentSequence() == GameScene::PLAY; }, 300));
    }
  }
  engine::Advertising& Ads() { return w.engine.Get<engine::Advertising>(); }
  // Null when the provider in use is not the house one.
  engine::HouseAdProvider* House() { return dynamic_cast<engine::HouseAdProvider*>(&Ads().provider()); }
  // Looked up afresh on each call, because a retry replaces the scene and a kept pointer would
  // belong to the old one.
  GoogleAdsInterstitial* Interstitial() const { return w.engine.FindObjectOfType<GoogleAdsInterstitial>(); }
  // False for an object that is missing as well as for one that is inactive; a test that must tell
  // these apart compares Named with nullptr.
  bool Shown(const char* name) const {
    engine::GameObject* go = Named(name);
    return go && go->activeInHierarchy();
  }

 private:
  LaunchOptions m_saved;
};

TEST_F(AdsFlowTest, AnInterstitialAfterTheThirdClearHoldsTheNextStageUntilItIsClosed) {
  StartOnOneTapStage();
  ClearAndRetry(2);
  EXPECT_FALSE(Shown("AdInterstitial")) << "retry never asks for an advert";

  ClearToResult();
  // Loading takes some frames. Without this wait the button could find no advert ready and change
  // scene at once, which is the next test's case.
  ASSERT_TRUE(w.backend.StepUntil([&] { return Interstitial()->interstitialAd()->IsLoaded(); }, 240));
  engine::LogCapture log;
  GameScene* heldScene = Scene();
  TapUi("NextStageButton");
  ASSERT_TRUE(Shown("AdInterstitial"));
  EXPECT_EQ(Named("AdCardHeadline")->GetComponent<engine::ui::Text>()->text(), "Level 2 awaits");
  EXPECT_EQ(log.Count("HandleAdOpened event received"), 1);
  // The count starts again when the advert opens, before the player has closed it.
  EXPECT_EQ(w.engine.Get<InterstitialPacing>().stagesSinceAdvert(), 0);

  // The card takes every tap; the scene waits however long it stays up.
  TapAt(Centre("RetryButton"));
  w.Step(120);
  EXPECT_EQ(Scene(), heldScene);
  EXPECT_FALSE(FadingOut());
  // The change is still pending, so the scene is being held and the button's tap was not lost.
  EXPECT_TRUE(Scene()->HasRequestChangeSceneTask());

  // Earlier scenes have loaded adverts too, so only the difference from here on counts.
  const int loadsBefore = Ads().interstitialLoadCount();
  TapUi("AdCloseButton");
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
  EXPECT_FALSE(Shown("AdInterstitial"));
  EXPECT_TRUE(FadingOut());
  EXPECT_EQ(Ads().interstitialLoadCount(), loadsBefore + 1) << "the next advert is asked for at once";
  EXPECT_EQ(log.Count(kNotLoaded), 0);

  ASSERT_TRUE(w.backend.StepUntil([&] { return Scene() && Scene() != heldScene; }, 120));
  EXPECT_EQ(Stage()->StageIndex(), static_cast<int>(kStage) + 1);
}

TEST_F(AdsFlowTest, WhenNoAdvertCouldLoadTheNextStageButtonChangesSceneAtOnce) {
  engine::LogCapture log;
  StartOnOneTapStage();
  House()->config().fill = false;
  ClearAndRetry(2);
  ClearToResult();
  // Waits for the load to fail, not merely for an advert to be absent, so the button is not
  // pressed while a load is still under way.
  ASSERT_TRUE(w.backend.StepUntil(
      [&] { return Interstitial()->interstitialAd()->state() == engine::InterstitialAd::State::Failed; }, 240));
  EXPECT_GE(log.Count("HandleFailedToReceiveAd event received with message: No fill"), 1);

  TapUi("NextStageButton");
  // The capture has run since before the first clear, so a count of one also shows that neither
  // retry tried to show an advert.
  EXPECT_EQ(log.Count(kNotLoaded), 1);
  EXPECT_FALSE(Shown("AdInterstitial"));
  EXPECT_TRUE(FadingOut());
}

TEST_F(AdsFlowTest, WithAdvertsOffNothingIsRequestedAndTheSceneChangesAtOnce) {
  // Set before the stage opens, so the scene is built with adverts already off.
  Launch().adsEnabled = false;
  StartOnOneTapStage();
  // Nothing reserved at the bottom: the camera buttons keep their row.
  EXPECT_FLOAT_EQ(Named("CameraControls")->GetComponent<engine::ui::RectTransform>()->anchoredPosition().y, 110.f);
  ClearAndRetry(2);
  ClearToResult();
  // As long as the other tests allow for a load, so a request made by mistake would have had time
  // to show in the counts below.
  w.Step(240);
  TapUi("NextStageButton");
  EXPECT_TRUE(FadingOut());
  EXPECT_FALSE(Ads().isInitialized());
  EXPECT_EQ(Ads().bannerLoadCount(), 0);
  EXPECT_EQ(Ads().interstitialLoadCount(), 0);
  EXPECT_EQ(Named("AdBanner"), nullptr);
  EXPECT_EQ(Named("AdInterstitial"), nullptr);
}

TEST_F(AdsFlowTest, TheBannerStripLiesUnderTheHudWhichStaysTappable) {
  StartOnOneTapStage();
  ASSERT_TRUE(w.backend.StepUntil([&] { return Shown("AdBanner"); }, 60));
  EXPECT_NE(Named("AdBannerText")->GetComponent<engine::ui::Text>()->text().find("stages"), std::string::npos);
  const engine::ui::Rect strip = Named("AdBanner")->GetComponent<engine::ui::RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(strip.y, 0.f);
  // One dp is two pixels here: the screen is 720 wide with its centre at 360, and the strip's 320
  // dp make 640, from x 40 to 680.
  EXPECT_FLOAT_EQ(strip.center().x, 360.f);
  EXPECT_FLOAT_EQ(strip.width, 640.f);  // 320 dp on a screen 360 dp wide
  EXPECT_GT(strip.height, 0.f);

  std::vector<engine::ui::Selectable*> controls;
  Named("Canvas")->GetComponentsInChildren(controls);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GE(controls.size(), 5u);
  for (engine::ui::Selectable* control : controls) {
    const engine::ui::Rect r = control->rectTransform()->screenRect();
    SCOPED_TRACE(control->gameObject()->name());
    EXPECT_GE(r.y, strip.y + strip.height) << "a control under the banner";
    // The topmost graphic at its centre is the control's own.
    engine::ui::Graphic* hit = engine::ui::EventSystem::Current()->Raycast(r.center());
    ASSERT_NE(hit, nullptr);
    // The graphic hit may be a label or picture inside the control, so the search goes up to the
    // nearest Selectable.
    EXPECT_EQ(hit->gameObject()->GetComponentInParent<engine::ui::Selectable>(), control);
  }

  PlayerCamera* orbit = w.engine.FindObjectOfType<CameraManager>()->playerCamera();
  TapUi("CameraLeftButton");
  EXPECT_TRUE(orbit->IsUpdateRotate());
}

}  // namespace
}  // namespace scenario
