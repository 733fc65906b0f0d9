// The interstitial advert of the game scene. On its first frame it loads an
// advert; the result panel's buttons ask it to show one (through the game
// scene), and the scene holds its change until OnClosedAd when showing took
// effect. Opening and closing are raised as OnOpeningAd / OnClosedAd; after
// a close the next advert is loaded at once. Every SDK event is written to
// the platform log.
#pragma once

#include <memory>

#include "engine/platform/advertising.h"
#include "engine/ui/event.h"
#include "game/ads/google_ads_settings.h"
#include "game/scene/interstitial_advert.h"

namespace Veltrane {

class GoogleAdsInterstitial : public InterstitialAdvert {
  ENGINE_COMPONENT(GoogleAdsInterstitial)
 public:
  GoogleAdsInterstitial() = default;
  // A copy shares the settings and the bindings but never the advert.
  GoogleAdsInterstitial(const GoogleAdsInterstitial& other)
      : InterstitialAdvert(other),
        OnOpeningAd(other.OnOpeningAd),
        OnClosedAd(other.OnClosedAd),
        m_settings(other.m_settings) {}

  engine::ui::Event<> OnOpeningAd;
  engine::ui::Event<> OnClosedAd;

  // Creates a new advert (releasing the one it replaces) and loads it.
  void RequestInterstitial();
  // Shows the advert if it has loaded; otherwise logs that it has not.
  void ShowInterstitialAd() override;
  // Adverts are switched on and the latest ShowInterstitialAd showed one:
  // the caller then waits for OnClosedAd.
  bool IsShowEnabled() const override;
  // Releases the current advert.
  void DestroyInterstitialAd();

  void HandleOnAdLoaded(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
  void HandleOnAdFailedToLoad(engine::InterstitialAd& sender, const engine::AdFailedToLoadEventArgs& args);
  void HandleOnAdOpened(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
  void HandleOnAdClosed(engine::InterstitialAd& sender, const engine::AdEventArgs& args);
  void HandleOnAdLeavingApplication(engine::InterstitialAd& sender, const engine::AdEventArgs& args);

  // Scene setting.
  void SetSettings(std::shared_ptr<const GoogleAdsSettings> settings) { m_settings = std::move(settings); }
  engine::InterstitialAd* interstitialAd() const { return interstitial.get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<engine::InterstitialAd> interstitial;
  std::shared_ptr<const GoogleAdsSettings> m_settings;
  bool m_isLoaded = false;
};

}  // namespace Veltrane
