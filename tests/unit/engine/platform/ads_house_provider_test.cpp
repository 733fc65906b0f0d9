// The advertising SDK facade with the house provider: loads that fill after
// their delay (or fail with a reason), interstitials shown through the
// scene's presenter until it closes them, and adverts that may be replaced
// from inside their own events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/advertising.h"
#include "support/world.h"

namespace {

using engine::AdEventArgs;
using engine::AdFailedToLoadEventArgs;
using engine::Advertising;
using engine::HouseAdProvider;
using engine::InterstitialAd;

// Quarter-second frames keep every delay an exact number of frames.
constexpr float kDt = 0.25f;

// Stands in for the game's screen: it writes down each call as text and never closes a card
// itself, so a show ends when a test closes it through the provider or the presenter goes away.
// The tests do no more than add it to a scene object for the provider to find it.
class Presenter : public engine::HouseAdPresenter {
  ENGINE_COMPONENT(Presenter)
 public:
  void PresentBanner(engine::BannerView& b) override { events.push_back("banner " + b.adUnitId()); }
  void DismissBanner(engine::BannerView& b) override { events.push_back("dismiss banner " + b.adUnitId()); }
  void PresentInterstitial(InterstitialAd& ad) override {
    events.push_back("card " + ad.adUnitId());
    // A weak reference, so the presenter never keeps an advert alive. The test that replaces an
    // advert from its closed event depends on this.
    onScreen = ad.weak_from_this();
  }
  void DismissInterstitial(InterstitialAd& ad) override { events.push_back("dismiss card " + ad.adUnitId()); }
  std::vector<std::string> events;
  std::weak_ptr<InterstitialAd> onScreen;
};

// Every event of an advert, in order, as text.
struct Recorder {
  std::vector<std::string> events;
  // The listeners hold a pointer to this recorder, so it must outlive any event the advert can
  // still raise. Several adverts may share one recorder; the entries don't name their sender, so
  // tests tell them apart by order.
  void Attach(InterstitialAd& ad) {
    ad.OnAdLoaded.AddListener([this](InterstitialAd&, const AdEventArgs&) { events.push_back("loaded"); });
    ad.OnAdFailedToLoad.AddListener(
        [this](InterstitialAd&, const AdFailedToLoadEventArgs& a) { events.push_back("failed: " + a.Message); });
    ad.OnAdOpening.AddListener([this](InterstitialAd&, const AdEventArgs&) { events.push_back("opening"); });
    ad.OnAdClosed.AddListener([this](InterstitialAd&, const AdEventArgs&) { events.push_back("closed"); });
    ad.OnAdLeavingApplication.AddListener(
        [this](InterstitialAd&, const AdEventArgs&) { events.push_back("leaving"); });
  }
};

class HouseProviderTest : public ::testing::Test {
 protected:
  // Installs the provider but leaves Initialize to the tests, because one case needs a load made
  // before it. With 0.25 s frames the delays come to 2 frames for a banner (0.5 s) and 4 for an
  // interstitial (1 s).
  HouseProviderTest() {
    house = std::make_shared<HouseAdProvider>(HouseAdProvider::Config{0.5f, 1.f, true, "No fill"});
    ads().SetProvider(house);
  }
  Advertising& ads() { return w.engine.Get<Advertising>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.engine.Step(kDt);
  }
  // Call Initialize first, or the load fails instead of filling. The four frames add up to the 1 s
  // delay, and the recorder gains a "loaded" entry, which later comparisons have to include.
  std::shared_ptr<InterstitialAd> LoadedAd() {
    auto ad = ads().CreateInterstitialAd("unit");
    rec.Attach(*ad);
    ad->LoadAd(engine::AdRequest::Builder().Build());
    Frames(4);
    return ad;
  }

  testing_support::World w;
  std::shared_ptr<HouseAdProvider> house;
  Recorder rec;
};

TEST_F(HouseProviderTest, AnInterstitialLoadsOnTheFrameItsDelayRunsOut) {
  ads().Initialize("app");
  auto ad = ads().CreateInterstitialAd("unit");
  rec.Attach(*ad);
  ad->LoadAd(engine::AdRequest::Builder().Build());
  EXPECT_EQ(ad->state(), InterstitialAd::State::Loading);
  // Three frames make 0.75 s, still short of the 1 s delay; the fourth reaches it exactly.
  Frames(3);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_TRUE(rec.events.empty());
  Frames(1);
  EXPECT_TRUE(ad->IsLoaded());
  EXPECT_EQ(rec.events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(ads().interstitialLoadCount(), 1);
  // An advert loads once; asking again changes nothing.
  ad->LoadAd(engine::AdRequest::Builder().Build());
  // Eight frames are twice the delay, so a second load would have had time to add another
  // "loaded".
  Frames(8);
  EXPECT_EQ(rec.events, std::vector<std::string>{"loaded"});
}

TEST_F(HouseProviderTest, LoadsFailWithTheirReason) {
  struct Case {
    bool initialize;
    bool fill;
    std::string expected;
  };
  // The uninitialized case has to come first: nothing undoes Initialize between passes, so in the
  // other order it would fill.
  for (const Case& c : {Case{false, true, std::string("failed: ") + HouseAdProvider::kNotInitializedMessage},
                        Case{true, false, "failed: No fill"}}) {
    SCOPED_TRACE(c.expected);
    rec.events.clear();
    // The provider's config is changed in place, after it was installed, and the next load follows
    // the new value.
    house->config().fill = c.fill;
    if (c.initialize) ads().Initialize("app");
    auto ad = ads().CreateInterstitialAd("unit");
    rec.Attach(*ad);
    ad->LoadAd(engine::AdRequest::Builder().Build());
    Frames(4);
    EXPECT_EQ(rec.events, std::vector<std::string>{c.expected});
    EXPECT_EQ(ad->state(), InterstitialAd::State::Failed);
    // A failed advert shows nothing.
    ad->Show();
    EXPECT_EQ(rec.events.size(), 1u);
  }
}

TEST_F(HouseProviderTest, AShownAdvertStaysUpUntilThePresenterClosesIt) {
  auto* presenter = w.engine.CreateGameObject("cards")->AddComponent<Presenter>();
  ads().Initialize("app");
  auto ad = LoadedAd();
  ad->Show();
  // No frame runs between Show and this check, so the opening event and the presenter's call both
  // happen inside Show.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening"}));
  EXPECT_EQ(presenter->events, std::vector<std::string>{"card unit"});
  EXPECT_EQ(house->showing(), ad.get());
  // Forty frames are 10 s, which shows that no timer takes the advert down.
  Frames(40);
  EXPECT_EQ(ad->state(), InterstitialAd::State::Showing);

  // Only one advert on the screen at a time.
  auto second = LoadedAd();
  // A refused Show leaves the advert Loaded and raises no event, so it is not used up by the
  // attempt.
  second->Show();
  EXPECT_EQ(second->state(), InterstitialAd::State::Loaded);

  house->LeaveApplication(*ad);
  house->Close(*ad);
  // The second "loaded" belongs to the refused advert, since both adverts write to the same
  // recorder.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "loaded", "leaving", "closed"}));
  EXPECT_EQ(ad->state(), InterstitialAd::State::Closed);
  EXPECT_EQ(house->showing(), nullptr);
  // Closing again, or showing a closed advert, does nothing.
  house->Close(*ad);
  ad->Show();
  EXPECT_EQ(rec.events.size(), 5u);
  // Neither the refused advert nor the repeated Show of the closed one is counted.
  EXPECT_EQ(house->interstitialShowCount(), 1);
}

TEST_F(HouseProviderTest, WithNoScreenToShowItOnAnAdvertOpensAndClosesAtOnce) {
  engine::LogCapture log;
  ads().Initialize("app");
  auto ad = LoadedAd();
  ad->Show();
  // Both events arrive inside Show, so a game that waits for the closed event before going on is
  // not left hanging.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(log.Count("Warning - HouseAdProvider::ShowInterstitial() - Presenter is null..."), 1);
}

TEST_F(HouseProviderTest, AnAdvertWhoseScreenGoesAwayClosesOnTheNextFrame) {
  auto* presenter = w.engine.CreateGameObject("cards")->AddComponent<Presenter>();
  ads().Initialize("app");
  auto ad = LoadedAd();
  ad->Show();
  // The presenter pointer must not be used after this. The first frame still reports Showing and
  // the close is seen in the second, so the two single-frame steps can't be merged without losing
  // that check.
  w.engine.Destroy(presenter->gameObject());
  Frames(1);
  EXPECT_EQ(ad->state(), InterstitialAd::State::Showing);
  Frames(1);
  EXPECT_EQ(rec.events.back(), "closed");
}

// The game's closed handler lets go of the advert and asks for the next one
// while the closed event is still running.
TEST_F(HouseProviderTest, AClosedHandlerMayReplaceTheAdvertThatIsClosing) {
  auto* presenter = w.engine.CreateGameObject("cards")->AddComponent<Presenter>();
  ads().Initialize("app");
  // The advert sits behind a second shared pointer so that the handler, which copies the outer
  // one, can swap the advert for everybody. Until the swap, advert and handler keep each other
  // alive; assigning the next advert breaks that loop.
  auto current = std::make_shared<std::shared_ptr<InterstitialAd>>(LoadedAd());
  int closes = 0;
  (*current)->OnAdClosed.AddListener([&, current](InterstitialAd& sender, const AdEventArgs&) {
    ++closes;
    // Destroying the sender inside its own closed event must not raise the event again; the count
    // of 1 after Close checks this.
    sender.Destroy();
    *current = ads().CreateInterstitialAd("next");
    (*current)->LoadAd(engine::AdRequest::Builder().Build());
    EXPECT_EQ(sender.adUnitId(), "unit") << "the closing advert lives until its event is over";
  });
  (*current)->Show();
  auto shown = presenter->onScreen.lock();
  ASSERT_TRUE(shown);
  InterstitialAd* closing = shown.get();
  // The test gives up its own reference before closing. If it kept one, the advert would survive
  // the handler anyway and the check on the sender's id would prove nothing.
  shown.reset();
  // The handler drops the holder's reference during this call, so the raw pointer must not be used
  // afterwards.
  house->Close(*closing);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ((*current)->adUnitId(), "next");
  // Shows that a load requested in the middle of a closed event still runs its full delay and
  // fills.
  Frames(4);
  EXPECT_TRUE((*current)->IsLoaded());
}

TEST_F(HouseProviderTest, AReleasedAdvertSendsNothingMore) {
  ads().Initialize("app");
  auto ad = ads().CreateInterstitialAd("unit");
  rec.Attach(*ad);
  ad->LoadAd(engine::AdRequest::Builder().Build());
  ad->Destroy();
  // The load was pending when the advert was destroyed; 2 s is twice its delay, so a late event
  // would show up here.
  Frames(8);
  EXPECT_TRUE(rec.events.empty());
  // One dropped while loading is forgotten as well.
  auto dropped = ads().CreateInterstitialAd("dropped");
  dropped->LoadAd(engine::AdRequest::Builder().Build());
  // This lets go of the test's reference without calling Destroy. No recorder is attached, so the
  // check is simply that the following frames pass the load's due time without trouble.
  dropped.reset();
  Frames(8);
}

TEST_F(HouseProviderTest, TheNewestLoadedBannerIsOnTheStripUntilItIsReleased) {
  auto* presenter = w.engine.CreateGameObject("cards")->AddComponent<Presenter>();
  ads().Initialize("app");
  auto first = ads().CreateBannerView("first", engine::kAdSizeBanner, engine::AdPosition::Bottom);
  int loaded = 0;
  first->OnAdLoaded.AddListener([&](engine::BannerView&, const AdEventArgs&) { ++loaded; });
  first->LoadAd(engine::AdRequest::Builder().Build());
  // One frame is 0.25 s of the banner's 0.5 s delay. The second frame completes it, and the banner
  // goes to the presenter without any Show call.
  Frames(1);
  EXPECT_TRUE(presenter->events.empty());
  Frames(1);
  EXPECT_EQ(presenter->events, std::vector<std::string>{"banner first"});
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(first->isLoaded());

  auto second = ads().CreateBannerView("second", engine::kAdSizeBanner, engine::AdPosition::Bottom);
  second->LoadAd(engine::AdRequest::Builder().Build());
  Frames(2);
  first.reset();  // no longer on the strip: nothing to take down
  second->Destroy();
  // The old banner is dismissed before the new one is presented, and releasing the old one
  // afterwards adds no second dismissal.
  EXPECT_EQ(presenter->events,
            (std::vector<std::string>{"banner first", "dismiss banner first", "banner second", "dismiss banner second"}));
  EXPECT_EQ(ads().bannerLoadCount(), 2);
}

}  // namespace
