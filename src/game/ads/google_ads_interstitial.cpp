/*
 * Holds one interstitial advert at a time, loaded ahead of being shown. Start requests the first,
 * ShowInterstitialAd presents it if it has loaded, and its closing requests the next. The advert's
 * own events are logged, and opening and closing are passed on through OnOpeningAd and OnClosedAd.
 */
#include "game/ads/google_ads_interstitial.h"

#include <string>

#include "engine/core/ref.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void GoogleAdsInterstitial::Start() { RequestInterstitial(); }

void GoogleAdsInterstitial::OnDestroy() { DestroyInterstitialAd(); }

void GoogleAdsInterstitial::RequestInterstitial() {
  if (!m_settings) {
    DebugLog::WarningLog("Warning - GoogleAdsInterstitial::RequestInterstitial() - Settings is null...");
    return;
  }
  // These checks come before the old advert is destroyed, so it is kept when no replacement can be
  // requested.
  if (!m_settings->isShowEnabled) return;
  engine::Advertising* ads = engine::Advertising::Current();
  if (!ads) return;

  // The advert being replaced is done with (closed, or never shown); it is
  // released, never the new one, which could then never load.
  DestroyInterstitialAd();
  interstitial = ads->CreateInterstitialAd(m_settings->identifiers().interstitialAdUnitId);

  // The listeners hold a Ref instead of a bare this and test it on each event, so one arriving
  // after the behaviour is gone does nothing.
  const engine::Ref<GoogleAdsInterstitial> self(this);
  interstitial->OnAdLoaded.AddListener([self](engine::InterstitialAd& sender, const engine::AdEventArgs& args) {
    if (GoogleAdsInterstitial* s = self.Get()) s->HandleOnAdLoaded(sender, args);
  });
  interstitial->OnAdFailedToLoad.AddListener(
      [self](engine::InterstitialAd& sender, const engine::AdFailedToLoadEventArgs& args) {
        if (GoogleAdsInterstitial* s = self.Get()) s->HandleOnAdFailedToLoad(sender, args);
      });
  interstitial->OnAdOpening.AddListener([self](engine::InterstitialAd& sender, const engine::AdEventArgs& args) {
    if (GoogleAdsInterstitial* s = self.Get()) s->HandleOnAdOpened(sender, args);
  });
  interstitial->OnAdClosed.AddListener([self](engine::InterstitialAd& sender, const engine::AdEventArgs& args) {
    if (GoogleAdsInterstitial* s = self.Get()) s->HandleOnAdClosed(sender, args);
  });
  interstitial->OnAdLeavingApplication.AddListener(
      [self](engine::InterstitialAd& sender, const engine::AdEventArgs& args) {
        if (GoogleAdsInterstitial* s = self.Get()) s->HandleOnAdLeavingApplication(sender, args);
      });
  // Loading starts only after the listeners are added, so none of its events can be missed.
  interstitial->LoadAd(engine::AdRequest::Builder().Build());
}

void GoogleAdsInterstitial::ShowInterstitialAd() {
  if (!interstitial || !interstitial->IsLoaded()) {
    DebugLog::Log("まだ読み込みができていない");
    // Nothing is on screen, so nothing will close: the caller must not wait.
    m_isLoaded = false;
    return;
  }
  // Set before Show, so a listener called while the advert opens already gets true from this part
  // of IsShowEnabled.
  m_isLoaded = true;
  interstitial->Show();
}

// Despite its name, m_isLoaded tells whether the last ShowInterstitialAd had an advert to present.
// Loading one does not set it and closing one does not clear it, so ask after calling
// ShowInterstitialAd.
bool GoogleAdsInterstitial::IsShowEnabled() const { return m_settings && m_isLoaded && m_settings->isShowEnabled; }

void GoogleAdsInterstitial::DestroyInterstitialAd() {
  // Makes repeated calls harmless, as both OnDestroy and each new request come through here.
  if (!interstitial) return;
  interstitial->Destroy();
  interstitial.reset();
}

void GoogleAdsInterstitial::HandleOnAdLoaded(engine::InterstitialAd&, const engine::AdEventArgs&) {
  DebugLog::Log("HandleAdLoaded event received");
}

void GoogleAdsInterstitial::HandleOnAdFailedToLoad(engine::InterstitialAd&,
                                                   const engine::AdFailedToLoadEventArgs& args) {
  DebugLog::Log("HandleFailedToReceiveAd event received with message: " + args.Message);
}

void GoogleAdsInterstitial::HandleOnAdOpened(engine::InterstitialAd&, const engine::AdEventArgs&) {
  DebugLog::Log("HandleAdOpened event received");
  OnOpeningAd.Invoke();
}

void GoogleAdsInterstitial::HandleOnAdClosed(engine::InterstitialAd&, const engine::AdEventArgs&) {
  DebugLog::Log("HandleAdClosed event received");
  // Listeners hear of the closing first; then the closed advert is replaced, which gives the next
  // one time to load.
  OnClosedAd.Invoke();
  RequestInterstitial();
}

void GoogleAdsInterstitial::HandleOnAdLeavingApplication(engine::InterstitialAd&, const engine::AdEventArgs&) {
  DebugLog::Log("HandleAdLeavingApplication event received");
}

}  // namespace Veltrane
