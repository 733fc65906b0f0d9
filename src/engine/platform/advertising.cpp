/*
 * Carries adverts from request to screen. An advert hands its load or show to the provider, which
 * answers through the advert's Notify methods; those check the state, change it and raise the
 * event. The house provider queues loads, counts them down in Tick and then fills or fails them,
 * while a presenter draws the result. Adverts and the house provider refer to each other weakly,
 * so each side locks its pointer before use.
 */
#include "engine/platform/advertising.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

// ---- BannerView ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position, std::weak_ptr<AdProvider> provider)
    : m_adUnitId(std::move(adUnitId)), m_size(size), m_position(position), m_provider(std::move(provider)) {}

BannerView::~BannerView() {
  // Whoever lets the last reference go takes the banner off the screen.
  if (!m_destroyed)
    if (auto p = m_provider.lock()) p->ReleaseBanner(*this);
}

void BannerView::LoadAd(const AdRequest& request) {
  if (m_destroyed) return;
  auto p = m_provider.lock();
  if (!p) return;
  // Counts requests, not results, so a load that later fails is included.
  if (Advertising* ads = Advertising::Current()) ++ads->m_bannerLoads;
  // shared_from_this needs a shared_ptr owner, which CreateBannerView supplies; a view built any
  // other way would throw here.
  p->LoadBanner(shared_from_this(), request);
}

void BannerView::Destroy() {
  if (m_destroyed) return;
  // Set before the provider is called, so a notification sent during the release is dropped and
  // the destructor does not release a second time.
  m_destroyed = true;
  m_loaded = false;
  if (auto p = m_provider.lock()) p->ReleaseBanner(*this);
}

void BannerView::NotifyLoaded() {
  if (m_destroyed) return;
  m_loaded = true;
  OnAdLoaded.Invoke(*this, AdEventArgs{});
}

void BannerView::NotifyFailedToLoad(const std::string& message) {
  if (m_destroyed) return;
  OnAdFailedToLoad.Invoke(*this, AdFailedToLoadEventArgs{message});
}

// ---- InterstitialAd ----

InterstitialAd::InterstitialAd(std::string adUnitId, std::weak_ptr<AdProvider> provider)
    : m_adUnitId(std::move(adUnitId)), m_provider(std::move(provider)) {}

InterstitialAd::~InterstitialAd() {
  if (m_state != State::Destroyed)
    if (auto p = m_provider.lock()) p->ReleaseInterstitial(*this);
}

void InterstitialAd::LoadAd(const AdRequest& request) {
  // A failed advert may be tried again; in every other state but Idle the call does nothing.
  if (m_state != State::Idle && m_state != State::Failed) return;
  auto p = m_provider.lock();
  if (!p) return;
  // Must come before the provider call: a provider may finish at once, and NotifyLoaded is ignored
  // unless the state is already Loading.
  m_state = State::Loading;
  if (Advertising* ads = Advertising::Current()) ++ads->m_interstitialLoads;
  p->LoadInterstitial(shared_from_this(), request);
}

void InterstitialAd::Show() {
  if (m_state != State::Loaded) return;
  // The state stays Loaded until the provider calls NotifyOpening, so a show the provider turns
  // down can be asked for again.
  if (auto p = m_provider.lock()) p->ShowInterstitial(shared_from_this());
}

void InterstitialAd::Destroy() {
  if (m_state == State::Destroyed) return;
  m_state = State::Destroyed;
  if (auto p = m_provider.lock()) p->ReleaseInterstitial(*this);
}

void InterstitialAd::NotifyLoaded() {
  if (m_state != State::Loading) return;
  // Changed ahead of the event, so a loaded handler can call Show straight away.
  m_state = State::Loaded;
  OnAdLoaded.Invoke(*this, AdEventArgs{});
}

void InterstitialAd::NotifyFailedToLoad(const std::string& message) {
  if (m_state != State::Loading) return;
  m_state = State::Failed;
  OnAdFailedToLoad.Invoke(*this, AdFailedToLoadEventArgs{message});
}

void InterstitialAd::NotifyOpening() {
  if (m_state != State::Loaded) return;
  m_state = State::Showing;
  OnAdOpening.Invoke(*this, AdEventArgs{});
}

void InterstitialAd::NotifyClosed() {
  if (m_state != State::Showing) return;
  m_state = State::Closed;
  OnAdClosed.Invoke(*this, AdEventArgs{});
}

void InterstitialAd::NotifyLeavingApplication() {
  if (m_state != State::Showing) return;
  OnAdLeavingApplication.Invoke(*this, AdEventArgs{});
}

// ---- Advertising ----

Advertising* Advertising::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Get<Advertising>() : nullptr;
}

std::shared_ptr<AdProvider> Advertising::SharedProvider() {
  // Created on first use, so installing another provider early means the house one is never built.
  if (!m_provider) m_provider = std::make_shared<HouseAdProvider>();
  return m_provider;
}

AdProvider& Advertising::provider() { return *SharedProvider(); }

void Advertising::SetProvider(std::shared_ptr<AdProvider> provider) {
  // Existing adverts keep their weak pointer to the old provider; once nothing else holds it,
  // their loads and shows do nothing. Passing null brings the house provider back at the next use.
  m_provider = std::move(provider);
  // A new network starts uninitialised; the game initialises it again.
  m_initialized = false;
  m_applicationId.clear();
}

void Advertising::Initialize(const std::string& applicationId) {
  if (m_initialized && applicationId == m_applicationId) return;
  m_initialized = true;
  m_applicationId = applicationId;
  SharedProvider()->Initialize(applicationId);
}

std::shared_ptr<BannerView> Advertising::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) {
  return std::make_shared<BannerView>(adUnitId, size, position, SharedProvider());
}

std::shared_ptr<InterstitialAd> Advertising::CreateInterstitialAd(const std::string& adUnitId) {
  return std::make_shared<InterstitialAd>(adUnitId, SharedProvider());
}

void Advertising::BeginFrame(Engine& engine) {
  // Reads the member rather than SharedProvider, so frames alone do not create a provider.
  if (m_provider) m_provider->Tick(engine, engine.clock().deltaTime);
}

// ---- HouseAdProvider ----

HouseAdProvider::HouseAdProvider() : HouseAdProvider(Config{}) {}

HouseAdProvider::HouseAdProvider(Config config) : m_config(std::move(config)) {
  // Loads are few; the list never grows in a frame that only ticks.
  m_pending.reserve(8);
}

void HouseAdProvider::Initialize(const std::string&) { m_initialized = true; }

void HouseAdProvider::LoadBanner(const std::shared_ptr<BannerView>& banner, const AdRequest&) {
  m_pending.push_back({banner, {}, m_config.bannerLoadDelay});
}

void HouseAdProvider::ReleaseBanner(BannerView& banner) {
  // When a banner's destructor calls this, weak references to it have already expired, so an
  // expired m_banner must pass too. Only a different banner that is still alive stops the release.
  if (m_banner.lock().get() != &banner && !m_banner.expired()) return;
  if (HouseAdPresenter* presenter = m_bannerPresenter.Get()) presenter->DismissBanner(banner);
  m_banner.reset();
  m_bannerPresenter = nullptr;
}

void HouseAdProvider::LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad, const AdRequest&) {
  m_pending.push_back({{}, ad, m_config.interstitialLoadDelay});
}

void HouseAdProvider::ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
  if (!ad || !ad->IsLoaded()) return;
  // One full-screen advert at a time.
  if (auto current = m_showing.lock(); current && current->state() == InterstitialAd::State::Showing) return;
  // Raised before the presenter is called, so it already sees this advert counted. A show without
  // a presenter counts as well.
  ++m_showCount;
  HouseAdPresenter* presenter = FindPresenter();
  // Recorded before the opening event, so its handlers already find the advert through showing().
  m_showing = ad;
  m_showingPresenter = presenter;
  ad->NotifyOpening();
  if (!presenter) {
    Log::Write(LogLevel::Warning, "Warning - HouseAdProvider::ShowInterstitial() - Presenter is null...");
    // Cleared before the event; afterwards it would wipe the record of an advert that a closed
    // handler had just shown.
    m_showing.reset();
    ad->NotifyClosed();
    return;
  }
  presenter->PresentInterstitial(*ad);
}

void HouseAdProvider::ReleaseInterstitial(InterstitialAd& ad) {
  // As with banners, an expired reference can mean the advert is in its destructor. If nothing was
  // showing, the stored presenter is null and no dismissal is sent.
  if (m_showing.expired() || m_showing.lock().get() == &ad) {
    if (HouseAdPresenter* presenter = m_showingPresenter.Get()) presenter->DismissInterstitial(ad);
    m_showing.reset();
    m_showingPresenter = nullptr;
  }
}

void HouseAdProvider::Close(InterstitialAd& ad) {
  // The strong reference keeps the advert alive through its closed event, even if a handler drops
  // the game's last one.
  std::shared_ptr<InterstitialAd> current = m_showing.lock();
  if (current.get() != &ad) return;
  // Forgotten first: a closed handler may show the next advert at once.
  m_showing.reset();
  m_showingPresenter = nullptr;
  current->NotifyClosed();
}

void HouseAdProvider::LeaveApplication(InterstitialAd& ad) {
  if (std::shared_ptr<InterstitialAd> current = m_showing.lock(); current.get() == &ad)
    current->NotifyLeavingApplication();
}

void HouseAdProvider::Tick(Engine&, float dt) {
  // An advert whose screen went away (its scene was unloaded) has closed.
  if (std::shared_ptr<InterstitialAd> current = m_showing.lock(); current && !m_showingPresenter) {
    m_showing.reset();
    current->NotifyClosed();
  }

  // Index loop over the loads asked for before this frame: a handler may
  // ask for another one, which waits its full delay from the next frame.
  const size_t count = m_pending.size();
  for (size_t i = 0; i < count; ++i) {
    // With a delay of 0.5 and frames of 0.25, the first tick leaves 0.25 and the second leaves 0,
    // which finishes the load. A delay of zero finishes on the first tick that reaches it.
    if (m_pending[i].remaining > 0.f) m_pending[i].remaining -= dt;
    if (m_pending[i].remaining > 0.f) continue;
    const std::shared_ptr<BannerView> banner = m_pending[i].banner.lock();
    const std::shared_ptr<InterstitialAd> ad = m_pending[i].interstitial.lock();
    // Emptied before the handlers run, since they may add loads and move the vector's storage. The
    // empty entry is swept out below, and the locked pointers keep the advert alive meanwhile.
    m_pending[i] = {};
    // Judged when the delay ends, not when the load was requested, so initialising in between
    // still lets it fill.
    const bool filled = m_initialized && m_config.fill;
    const char* why = m_initialized ? m_config.noFillMessage.c_str() : kNotInitializedMessage;
    if (banner && !banner->isDestroyed()) {
      if (filled) {
        // The newest banner replaces any other on the strip.
        if (auto old = m_banner.lock(); old && old != banner)
          if (HouseAdPresenter* p = m_bannerPresenter.Get()) p->DismissBanner(*old);
        m_banner = banner;
        m_bannerPresenter = FindPresenter();
        if (HouseAdPresenter* p = m_bannerPresenter.Get()) p->PresentBanner(*banner);
        // Comes last, so a handler that destroys the banner finds it recorded and ReleaseBanner
        // can take it off the strip again.
        banner->NotifyLoaded();
      } else {
        banner->NotifyFailedToLoad(why);
      }
    }
    if (ad) {
      if (filled)
        ad->NotifyLoaded();
      else
        ad->NotifyFailedToLoad(why);
    }
  }
  // Drops finished entries and those whose advert was let go while waiting. Each load fills only
  // one of the two pointers, so the unused one counts as expired and both must be tested.
  std::erase_if(m_pending, [](const PendingLoad& p) { return p.banner.expired() && p.interstitial.expired(); });
}

HouseAdPresenter* HouseAdProvider::FindPresenter() {
  Engine* e = Engine::Current();
  // Null is a usable answer: a filled banner then reports loaded without being drawn.
  return e ? e->FindObjectOfType<HouseAdPresenter>() : nullptr;
}

}  // namespace engine
