// The advertising SDK the game talks to (Engine::Get<Advertising>()):
// initialisation by application id, a banner view at a screen edge, and
// interstitial adverts with loaded, failed-to-load, opening, closed and
// leaving-application events, all loaded with an ad request.
//
// What actually serves the adverts is an AdProvider. A platform with an
// advert network installs its own; without one the house provider below
// serves the game's own cards, drawn by a HouseAdPresenter in the scene.
// Events arrive as ordinary calls on the main thread: loads finish while the
// engine begins a frame, and opening / closing happen when the advert is
// shown and when the player closes it.
//
// Adverts are shared objects: the game holds them, the provider keeps only
// weak references, so an advert the game lets go of is simply forgotten, and
// an advert stays alive while one of its own events runs even if a handler
// replaces it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/ui/event.h"

namespace engine {

class AdProvider;

// What the game asks for with each load; the game asks for plain ones.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };
};

// Sizes in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  bool operator==(const AdSize&) const = default;
};
// The standard banner.
inline constexpr AdSize kAdSizeBanner{320, 50};

enum class AdPosition { Top, Bottom };

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  std::string Message;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position, std::weak_ptr<AdProvider> provider);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  const std::string& adUnitId() const { return m_adUnitId; }
  AdSize size() const { return m_size; }
  AdPosition position() const { return m_position; }

  void LoadAd(const AdRequest& request);
  // Takes the banner off the screen for good.
  void Destroy();
  bool isLoaded() const { return m_loaded; }
  bool isDestroyed() const { return m_destroyed; }

  ui::Event<BannerView&, const AdEventArgs&> OnAdLoaded;
  ui::Event<BannerView&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

  // Called by the provider.
  void NotifyLoaded();
  void NotifyFailedToLoad(const std::string& message);

 private:
  std::string m_adUnitId;
  AdSize m_size;
  AdPosition m_position;
  std::weak_ptr<AdProvider> m_provider;
  bool m_loaded = false;
  bool m_destroyed = false;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  enum class State { Idle, Loading, Loaded, Showing, Closed, Failed, Destroyed };

  InterstitialAd(std::string adUnitId, std::weak_ptr<AdProvider> provider);
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;
  ~InterstitialAd();

  const std::string& adUnitId() const { return m_adUnitId; }
  State state() const { return m_state; }

  // Each advert loads and shows once; a closed one is done with.
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return m_state == State::Loaded; }
  // Shows a loaded advert over everything; anything else is ignored.
  void Show();
  // Releases the advert: no event comes from it afterwards.
  void Destroy();

  ui::Event<InterstitialAd&, const AdEventArgs&> OnAdLoaded;
  ui::Event<InterstitialAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
  ui::Event<InterstitialAd&, const AdEventArgs&> OnAdOpening;
  ui::Event<InterstitialAd&, const AdEventArgs&> OnAdClosed;
  ui::Event<InterstitialAd&, const AdEventArgs&> OnAdLeavingApplication;

  // Called by the provider; each is ignored unless it fits the state.
  void NotifyLoaded();
  void NotifyFailedToLoad(const std::string& message);
  void NotifyOpening();
  void NotifyClosed();
  void NotifyLeavingApplication();

 private:
  std::string m_adUnitId;
  std::weak_ptr<AdProvider> m_provider;
  State m_state = State::Idle;
};

// What serves adverts. Loads may finish at once or in a later Tick.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual void Initialize(const std::string& applicationId) = 0;
  virtual void LoadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest& request) = 0;
  virtual void ReleaseBanner(BannerView& banner) = 0;
  virtual void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad, const AdRequest& request) = 0;
  // Only ever called for a loaded advert.
  virtual void ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) = 0;
  virtual void ReleaseInterstitial(InterstitialAd& ad) = 0;
  // Once at the start of every frame, with the frame's time.
  virtual void Tick(Engine&, float) {}
};

class Advertising : public Subsystem {
 public:
  // The advertising of the current engine, or null without one.
  static Advertising* Current();

  // The provider in use; the house provider unless one was installed.
  AdProvider& provider();
  void SetProvider(std::shared_ptr<AdProvider> provider);

  // Starts the SDK. Adverts load only once it has been initialised; a
  // second call with the same id does nothing.
  void Initialize(const std::string& applicationId);
  bool isInitialized() const { return m_initialized; }
  const std::string& applicationId() const { return m_applicationId; }

  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId);

  // What was asked of the SDK so far.
  int bannerLoadCount() const { return m_bannerLoads; }
  int interstitialLoadCount() const { return m_interstitialLoads; }

  void BeginFrame(Engine& engine) override;

 private:
  friend class BannerView;
  friend class InterstitialAd;
  std::shared_ptr<AdProvider> SharedProvider();

  std::shared_ptr<AdProvider> m_provider;
  bool m_initialized = false;
  std::string m_applicationId;
  int m_bannerLoads = 0;
  int m_interstitialLoads = 0;
};

// Shows the house provider's adverts with the game's own UI: a strip for
// the banner and a full-screen card for an interstitial, which the
// presenter closes through HouseAdProvider::Close when the player asks.
// The provider finds the presenter of the scene when it needs one.
class HouseAdPresenter : public Behaviour {
 public:
  virtual void PresentBanner(BannerView& banner) = 0;
  virtual void DismissBanner(BannerView& banner) = 0;
  virtual void PresentInterstitial(InterstitialAd& ad) = 0;
  // The advert closed without the presenter's close button (released).
  virtual void DismissInterstitial(InterstitialAd& ad) = 0;

 protected:
  HouseAdPresenter() = default;
  HouseAdPresenter(const HouseAdPresenter&) = default;
};

// The game's own adverts, served on the machine itself: every load fills
// after a short delay (or fails with a message when filling is off), a shown
// interstitial stays up until its presenter closes it. With no presenter in
// the scene a shown advert opens and closes at once, so nothing waits for a
// close that could never come.
class HouseAdProvider : public AdProvider {
 public:
  // The identifiers this provider publishes for tests; any identifier loads.
  static constexpr const char* kTestApplicationId = "house-test-app";
  static constexpr const char* kTestBannerAdUnitId = "house-test-banner";
  static constexpr const char* kTestInterstitialAdUnitId = "house-test-interstitial";
  static constexpr const char* kNotInitializedMessage = "Advertising is not initialized";

  struct Config {
    float bannerLoadDelay = 0.5f;        // seconds
    float interstitialLoadDelay = 2.f;  // seconds
    bool fill = true;                   // loads succeed
    std::string noFillMessage = "No fill";
  };

  HouseAdProvider();
  explicit HouseAdProvider(Config config);

  Config& config() { return m_config; }

  void Initialize(const std::string& applicationId) override;
  void LoadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest& request) override;
  void ReleaseBanner(BannerView& banner) override;
  void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad, const AdRequest& request) override;
  void ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) override;
  void ReleaseInterstitial(InterstitialAd& ad) override;
  void Tick(Engine& engine, float dt) override;

  // The presenter's close button: closes the advert on screen.
  void Close(InterstitialAd& ad);
  // The player followed the advert out of the game.
  void LeaveApplication(InterstitialAd& ad);

  // The interstitial on screen, or null.
  InterstitialAd* showing() const { return m_showing.lock().get(); }
  // Interstitials shown so far; presenters pick their card by it.
  int interstitialShowCount() const { return m_showCount; }

 private:
  struct PendingLoad {
    std::weak_ptr<BannerView> banner;
    std::weak_ptr<InterstitialAd> interstitial;
    float remaining = 0.f;
  };
  static HouseAdPresenter* FindPresenter();

  Config m_config;
  bool m_initialized = false;
  std::vector<PendingLoad> m_pending;
  std::weak_ptr<InterstitialAd> m_showing;
  Ref<HouseAdPresenter> m_showingPresenter;
  std::weak_ptr<BannerView> m_banner;
  Ref<HouseAdPresenter> m_bannerPresenter;
  int m_showCount = 0;
};

}  // namespace engine
