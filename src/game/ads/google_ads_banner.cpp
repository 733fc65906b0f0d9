/*
 * Creates the banner in Awake and releases it in OnDestroy, leaving m_bannerView null when
 * settings are absent, adverts are switched off or there is no current Advertising.
 */
#include "game/ads/google_ads_banner.h"

#include "game/util/debug_log.h"

namespace Veltrane {

void GoogleAdsBanner::Awake() {
  if (!m_settings) {
    DebugLog::WarningLog("Warning - GoogleAdsBanner::Awake() - Settings is null...");
    return;
  }
  if (!m_settings->isShowEnabled) return;
  engine::Advertising* ads = engine::Advertising::Current();
  if (!ads) return;
  // The SDK gets the application id before a banner is asked of it.
  ads->Initialize(m_settings->identifiers().applicationId);
  RequestBanner();
}

void GoogleAdsBanner::RequestBanner() {
  engine::Advertising* ads = engine::Advertising::Current();
  if (!ads || !m_settings) return;
  m_bannerView = ads->CreateBannerView(m_settings->identifiers().bannerAdUnitId, engine::kAdSizeBanner,
                                       engine::AdPosition::Bottom);
  m_bannerView->LoadAd(engine::AdRequest::Builder().Build());
}

void GoogleAdsBanner::OnDestroy() {
  // The banner belongs to the scene that made it; the next scene makes its own.
  if (m_bannerView) m_bannerView->Destroy();
  // Cleared so that bannerView() returns null afterwards.
  m_bannerView.reset();
}

}  // namespace Veltrane
