// The banner advert: when the behaviour is created, and adverts are
// switched on in its settings, it initialises the advertising SDK with the
// application id and loads a standard banner at the bottom of the screen.
// The banner stays up for as long as the behaviour lives.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/platform/advertising.h"
#include "game/ads/google_ads_settings.h"

namespace Veltrane {

class GoogleAdsBanner : public engine::Behaviour {
  ENGINE_COMPONENT(GoogleAdsBanner)
 public:
  GoogleAdsBanner() = default;
  // A copy shares the settings but never the banner on screen.
  GoogleAdsBanner(const GoogleAdsBanner& other) : Behaviour(other), m_settings(other.m_settings) {}

  // Scene setting, needed before the behaviour wakes.
  void SetSettings(std::shared_ptr<const GoogleAdsSettings> settings) { m_settings = std::move(settings); }
  const std::shared_ptr<const GoogleAdsSettings>& settings() const { return m_settings; }
  engine::BannerView* bannerView() const { return m_bannerView.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void RequestBanner();

  std::shared_ptr<engine::BannerView> m_bannerView;
  std::shared_ptr<const GoogleAdsSettings> m_settings;
};

}  // namespace Veltrane
