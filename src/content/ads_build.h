// Adverts in a scene, the way a scene file would hold them: the banner
// behaviour, the interstitial behaviour of the game scene bound to the
// scene's held scene change, and the house cards that draw the desktop's
// own adverts with the game's UI.
//
// The house cards: the banner is a strip on the bottom edge of the screen
// (the HUD's bottom rows move up together, just far enough that no button
// sits under it); an interstitial is a full-screen card (a dimmed screen, a panel with
// a headline such as "Level 2 awaits", a line under it, and a close button)
// that takes every tap until it is closed.
//
// When interstitials come (the result buttons' settings): only the next-
// stage button asks for one, never retry or home, and only once three
// stages (ads.json "interstitialStageInterval") have been cleared since the
// last one was shown. So a player going from stage to stage meets at most
// one every three clears, and one who retries or goes home never meets one
// on the way.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/platform/advertising.h"
#include "engine/ui/text.h"
#include "game/ads/google_ads_settings.h"

namespace Veltrane {
class GameScene;
class GoogleAdsBanner;
class GoogleAdsInterstitial;
}  // namespace Veltrane

namespace content {

// The result buttons' isShowInterstitial settings, before pacing.
inline constexpr bool kHomeButtonShowsInterstitial = false;
inline constexpr bool kRetryButtonShowsInterstitial = false;
inline constexpr bool kNextStageButtonShowsInterstitial = true;

// The banner strip: the standard banner at three canvas units per dp (a
// phone 360 dp wide across the 1080-unit-wide canvas), centred on the
// bottom edge; the HUD keeps this gap above it.
inline constexpr float kAdCanvasUnitsPerDp = 3.f;
inline constexpr float kBannerStripWidth = 320.f * kAdCanvasUnitsPerDp;
inline constexpr float kBannerStripHeight = 50.f * kAdCanvasUnitsPerDp;
inline constexpr float kBannerStripGap = 10.f;

// Where the advert settings file is.
std::filesystem::path GoogleAdsSettingsPath();

// This run's advert settings: Resources/Settings/ads.json, switched off
// when the game was started with --no-ads.
std::shared_ptr<const Veltrane::GoogleAdsSettings> LoadAdsSettings();

struct SceneAds {
  Veltrane::GoogleAdsBanner* banner = nullptr;
  Veltrane::GoogleAdsInterstitial* interstitial = nullptr;  // game scene only
};

// The banner (and the house cards) of a scene. With adverts on, the
// elements anchored to the bottom of `hudCanvas` move up together until the
// lowest of them clears the strip.
// Call once the HUD is complete.
SceneAds BuildBannerAds(engine::Engine& engine, engine::GameObject* hudCanvas);

// The game scene's adverts: the banner as above, and the interstitial,
// whose close runs the scene's held change and whose opening restarts the
// count of clears before the next one.
SceneAds BuildGameSceneAds(engine::Engine& engine, Veltrane::GameScene* scene, engine::GameObject* hudCanvas);

// What a result button of `scene` passes as its isShowInterstitial: its
// setting `buttonAsks`, held back until enough stages have been cleared.
bool PacedInterstitial(Veltrane::GameScene* scene, bool buttonAsks);

// The house provider's screen in a scene: the banner strip and the
// interstitial card.
class HouseAdCards : public engine::HouseAdPresenter {
  ENGINE_COMPONENT(HouseAdCards)
 public:
  struct Card {
    std::string headline;
    std::string line;
  };

  void PresentBanner(engine::BannerView& banner) override;
  void DismissBanner(engine::BannerView& banner) override;
  void PresentInterstitial(engine::InterstitialAd& ad) override;
  void DismissInterstitial(engine::InterstitialAd& ad) override;
  // The close button: closes the advert on screen.
  void Close();

  // The card shown for the `index`-th interstitial of the run.
  static Card CardFor(int index);

  // Scene settings.
  void SetBanner(engine::GameObject* root, engine::ui::Text* text);
  void SetCard(engine::GameObject* root, engine::ui::Text* headline, engine::ui::Text* line);

 private:
  engine::Ref<engine::GameObject> m_bannerRoot;
  engine::Ref<engine::ui::Text> m_bannerText;
  engine::Ref<engine::GameObject> m_cardRoot;
  engine::Ref<engine::ui::Text> m_cardHeadline;
  engine::Ref<engine::ui::Text> m_cardLine;
  std::weak_ptr<engine::InterstitialAd> m_presented;
};

}  // namespace content
