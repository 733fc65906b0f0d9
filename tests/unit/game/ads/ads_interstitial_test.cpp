// The banner and interstitial behaviours against a scripted advertising
// provider: what they ask of the SDK, what they log for each event, and
// when the game scene is told to wait for a close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/advertising.h"
#include "game/ads/google_ads_banner.h"
#include "game/ads/google_ads_interstitial.h"
#include "game/ads/interstitial_pacing.h"
#include "support/world.h"

namespace {

using engine::InterstitialAd;
using Veltrane::GoogleAdsBanner;
using Veltrane::GoogleAdsInterstitial;
using Veltrane::GoogleAdsSettings;

constexpr const char* kNotLoaded = "まだ読み込みができていない";

// Loads wait until the test says how they end; shows open at once.
class ScriptedProvider : public engine::AdProvider {
 public:
  void Initialize(const std::string& id) override { initialized.push_back(id); }
  void LoadBanner(const std::shared_ptr<engine::BannerView>& b, const engine::AdRequest&) override {
    banners.push_back(b);
  }
  void ReleaseBanner(engine::BannerView&) override { ++bannerReleases; }
  void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad, const engine::AdRequest&) override {
    loads.push_back(ad);
  }
  void ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) override {
    ++shows;
    ad->NotifyOpening();
  }
  void ReleaseInterstitial(InterstitialAd& ad) override { released.push_back(ad.adUnitId()); }

  std::shared_ptr<InterstitialAd> Latest() const { return loads.empty() ? nullptr : loads.back().lock(); }

  std::vector<std::string> initialized;
  std::vector<std::weak_ptr<engine::BannerView>> banners;
  std::vector<std::weak_ptr<InterstitialAd>> loads;
  std::vector<std::string> released;
  int bannerReleases = 0;
  int shows = 0;
};

std::shared_ptr<GoogleAdsSettings> Settings(bool isTest, bool isShowEnabled) {
  auto s = std::make_shared<GoogleAdsSettings>();
  s->isTest = isTest;
  s->isShowEnabled = isShowEnabled;
  s->testIdentifiers = {"test-app", "test-banner", "test-interstitial"};
  s->productionIdentifiers = {"real-app", "real-banner", "real-interstitial"};
  return s;
}

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    provider = std::make_shared<ScriptedProvider>();
    w.engine.Get<engine::Advertising>().SetProvider(provider);
  }
  // The interstitial behaviour after its first frame, its two events
  // counted.
  GoogleAdsInterstitial* Interstitial(std::shared_ptr<const GoogleAdsSettings> settings) {
    auto* ad = w.engine.CreateGameObject("Interstitial")->AddComponent<GoogleAdsInterstitial>();
    ad->SetSettings(std::move(settings));
    ad->OnOpeningAd.AddListener([this] { ++opened; });
    ad->OnClosedAd.AddListener([this] {
      ++closed;
      loadsWhenClosed = static_cast<int>(provider->loads.size());
    });
    w.Step();
    return ad;
  }

  testing_support::World w;
  std::shared_ptr<ScriptedProvider> provider;
  int opened = 0;
  int closed = 0;
  int loadsWhenClosed = -1;
};

TEST_F(AdsTest, TheFirstFrameLoadsAnAdvertForTheUnitThatIsTestPicks) {
  for (bool isTest : {true, false}) {
    GoogleAdsInterstitial* ad = Interstitial(Settings(isTest, true));
    ASSERT_NE(provider->Latest(), nullptr);
    EXPECT_EQ(provider->Latest()->adUnitId(), isTest ? "test-interstitial" : "real-interstitial");
    EXPECT_EQ(ad->interstitialAd(), provider->Latest().get());
    // The interstitial relies on the banner to start the SDK.
    EXPECT_TRUE(provider->initialized.empty());
  }
}

TEST_F(AdsTest, ALoadedAdvertShowsAndTheSceneWaitsUntilItCloses) {
  engine::LogCapture log;
  GoogleAdsInterstitial* ad = Interstitial(Settings(true, true));
  auto first = provider->Latest();
  first->NotifyLoaded();
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1);
  EXPECT_FALSE(ad->IsShowEnabled()) << "nothing has been shown yet";

  ad->ShowInterstitialAd();
  EXPECT_EQ(provider->shows, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log.Count("HandleAdOpened event received"), 1);
  EXPECT_TRUE(ad->IsShowEnabled());
  EXPECT_EQ(log.Count(kNotLoaded), 0);

  first->NotifyLeavingApplication();
  EXPECT_EQ(log.Count("HandleAdLeavingApplication event received"), 1);

  first->NotifyClosed();
  EXPECT_EQ(log.Count("HandleAdClosed event received"), 1);
  EXPECT_EQ(closed, 1);
  // OnClosedAd comes first, then the next advert is asked for; the closed
  // one is released, the new one never is.
  EXPECT_EQ(loadsWhenClosed, 1);
  ASSERT_EQ(provider->loads.size(), 2u);
  EXPECT_NE(provider->Latest(), first);
  EXPECT_EQ(provider->Latest()->state(), InterstitialAd::State::Loading);
  EXPECT_EQ(first->state(), InterstitialAd::State::Destroyed);
  EXPECT_EQ(provider->released, std::vector<std::string>{"test-interstitial"});
}

TEST_F(AdsTest, AnAdvertNotYetLoadedIsNotShownAndTheSceneDoesNotWait) {
  engine::LogCapture log;
  GoogleAdsInterstitial* ad = Interstitial(Settings(true, true));
  ad->ShowInterstitialAd();
  EXPECT_EQ(log.Count(kNotLoaded), 1);
  EXPECT_EQ(provider->shows, 0);
  EXPECT_FALSE(ad->IsShowEnabled());
}

TEST_F(AdsTest, AFailedLoadIsLoggedWithItsMessageAndNothingWaits) {
  engine::LogCapture log;
  GoogleAdsInterstitial* ad = Interstitial(Settings(true, true));
  provider->Latest()->NotifyFailedToLoad("No fill");
  EXPECT_EQ(log.Count("HandleFailedToReceiveAd event received with message: No fill"), 1);
  ad->ShowInterstitialAd();
  EXPECT_EQ(log.Count(kNotLoaded), 1);
  EXPECT_FALSE(ad->IsShowEnabled());
}

// Once an advert has been shown and closed, a second request before the
// next advert has loaded shows nothing: the scene must not wait for a close
// that cannot come.
TEST_F(AdsTest, AfterAnAdvertHasClosedTheNextShowWaitsOnlyIfItShows) {
  engine::LogCapture log;
  GoogleAdsInterstitial* ad = Interstitial(Settings(true, true));
  provider->Latest()->NotifyLoaded();
  ad->ShowInterstitialAd();
  provider->Latest()->NotifyClosed();
  ASSERT_EQ(closed, 1);

  ad->ShowInterstitialAd();
  EXPECT_EQ(log.Count(kNotLoaded), 1);
  EXPECT_FALSE(ad->IsShowEnabled());

  provider->Latest()->NotifyLoaded();
  ad->ShowInterstitialAd();
  EXPECT_TRUE(ad->IsShowEnabled());
  EXPECT_EQ(provider->shows, 2);
}

TEST_F(AdsTest, WithAdvertsSwitchedOffNothingIsRequestedOrShown) {
  engine::LogCapture log;
  auto settings = Settings(true, false);
  auto* bannerObj = w.engine.CreateGameObject("Banner");
  bannerObj->SetActive(false);
  auto* banner = bannerObj->AddComponent<GoogleAdsBanner>();
  banner->SetSettings(settings);
  bannerObj->SetActive(true);
  GoogleAdsInterstitial* ad = Interstitial(settings);
  ad->ShowInterstitialAd();
  w.Step(10);

  EXPECT_TRUE(provider->initialized.empty());
  EXPECT_TRUE(provider->banners.empty());
  EXPECT_TRUE(provider->loads.empty());
  EXPECT_EQ(banner->bannerView(), nullptr);
  EXPECT_FALSE(ad->IsShowEnabled());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(AdsTest, WithoutSettingsTheBehavioursWarnAndDoNothing) {
  engine::LogCapture log;
  w.engine.CreateGameObject("Banner")->AddComponent<GoogleAdsBanner>();
  GoogleAdsInterstitial* ad = Interstitial(nullptr);
  ad->ShowInterstitialAd();
  EXPECT_EQ(log.Count("Warning - GoogleAdsBanner::Awake() - Settings is null..."), 1);
  EXPECT_EQ(log.Count("Warning - GoogleAdsInterstitial::RequestInterstitial() - Settings is null..."), 1);
  EXPECT_TRUE(provider->loads.empty());
  EXPECT_FALSE(ad->IsShowEnabled());
}

TEST_F(AdsTest, TheBannerStartsTheSdkAndLoadsAStandardBannerAtTheBottom) {
  for (bool isTest : {true, false}) {
    SCOPED_TRACE(isTest);
    auto* go = w.engine.CreateGameObject("Banner");
    go->SetActive(false);
    auto* banner = go->AddComponent<GoogleAdsBanner>();
    banner->SetSettings(Settings(isTest, true));
    go->SetActive(true);  // created: it requests at once

    ASSERT_NE(banner->bannerView(), nullptr);
    const std::shared_ptr<engine::BannerView> view = provider->banners.back().lock();
    EXPECT_EQ(view.get(), banner->bannerView());
    EXPECT_EQ(view->adUnitId(), isTest ? "test-banner" : "real-banner");
    EXPECT_EQ(view->size(), engine::kAdSizeBanner);
    EXPECT_EQ(view->position(), engine::AdPosition::Bottom);
    EXPECT_EQ(provider->initialized.back(), isTest ? "test-app" : "real-app");

    // It goes with its scene.
    const int before = provider->bannerReleases;
    w.engine.Destroy(go);
    w.Step();
    EXPECT_EQ(provider->bannerReleases, before + 1);
    // A new provider is initialised afresh for the second round.
    w.engine.Get<engine::Advertising>().SetProvider(provider);
  }
}

// A template copy is a new behaviour: it shares the settings and its
// bindings, never the advert of the original.
TEST_F(AdsTest, ACopiedInterstitialLoadsItsOwnAdvert) {
  GoogleAdsInterstitial* original = Interstitial(Settings(true, true));
  auto* tpl = w.engine.CreateTemplate("AdTemplate");
  auto* templated = tpl->AddComponent<GoogleAdsInterstitial>();
  templated->SetSettings(Settings(true, true));
  auto* copy = w.engine.Instantiate(*tpl)->GetComponent<GoogleAdsInterstitial>();
  w.Step();
  ASSERT_EQ(provider->loads.size(), 2u);
  EXPECT_NE(copy->interstitialAd(), original->interstitialAd());
  EXPECT_EQ(copy->interstitialAd(), provider->Latest().get());
}

TEST(InterstitialPacing, AtMostOneAdvertEveryIntervalOfClears) {
  testing_support::World w;
  auto& pacing = w.engine.Get<Veltrane::InterstitialPacing>();
  pacing.SetStageInterval(3);
  std::vector<engine::GameObject*> scenes;
  for (int i = 0; i < 8; ++i) scenes.push_back(w.engine.CreateGameObject("scene"));

  // One row per result screen: whether its button asks, what it gets.
  struct Row {
    bool asks;
    bool expected;
    bool shown;  // the advert then opened
  };
  const Row rows[] = {
      {true, false, false}, {false, false, false}, {true, true, false},  // due on the third clear
      {true, true, true},                                             // still due until one opens
      {true, false, false}, {true, false, false}, {false, false, false}, {true, true, true},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    engine::Component* scene = scenes[i]->AddComponent<GoogleAdsInterstitial>();
    EXPECT_EQ(pacing.WantsInterstitial(scene, rows[i].asks), rows[i].expected);
    // A second press on the same screen is the same clear.
    EXPECT_EQ(pacing.WantsInterstitial(scene, rows[i].asks), rows[i].expected);
    if (rows[i].shown) pacing.OnAdvertShown();
  }
  pacing.SetStageInterval(0);
  EXPECT_EQ(pacing.stageInterval(), 1);
}

}  // namespace
