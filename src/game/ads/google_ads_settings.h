// The advert settings asset: whether adverts are shown at all, whether the
// SDK's test identifiers are used instead of the game's own, the two sets of
// identifiers (application, banner unit, interstitial unit), and how many
// stage clears must pass between two interstitials. Read from
// Resources/Settings/ads.json; the banner and interstitial behaviours hold
// it shared.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/advertising.h"

namespace Veltrane {

class GoogleAdsSettings {
 public:
  struct Identifiers {
    std::string applicationId;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
  };

  // The file's place under the assets directory.
  static constexpr const char* kResourcePath = "Resources/Settings/ads.json";

  bool isTest = true;
  bool isShowEnabled = true;
  // The SDK's published test identifiers unless the file names others.
  Identifiers testIdentifiers{engine::HouseAdProvider::kTestApplicationId,
                              engine::HouseAdProvider::kTestBannerAdUnitId,
                              engine::HouseAdProvider::kTestInterstitialAdUnitId};
  Identifiers productionIdentifiers;
  // An interstitial may interrupt once this many stages have been cleared
  // since the last one (1: after every stage).
  int interstitialStageInterval = 3;

  // The identifiers that isTest picks.
  const Identifiers& identifiers() const { return isTest ? testIdentifiers : productionIdentifiers; }

  // Reads `file`. A missing or unreadable file, or a field of the wrong
  // type, is reported with the file and the field; the defaults stand in
  // for whatever could not be read.
  static GoogleAdsSettings Load(const std::filesystem::path& file);
  // The same from text; `source` names it in reports.
  static GoogleAdsSettings Parse(const std::string& text, const std::string& source);
};

}  // namespace Veltrane
