// The advert settings file: what it holds, and how a bad field is reported
// while the rest of the file still counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "game/ads/google_ads_settings.h"
#include "game/stage/assets_dir.h"

namespace {

using Veltrane::GoogleAdsSettings;

// A rejected field falls back to its default, and several expected values here equal the defaults:
// isTest true, isShowEnabled true, interval 3. The value checks alone would therefore pass on a
// broken file, so the count of zero errors is what shows that the file was really read.
TEST(AdsSettings, TheShippedFileReadsCleanlyAndUsesTheTestIdentifiers) {
  engine::LogCapture log;
  const GoogleAdsSettings s =
      GoogleAdsSettings::Load(Veltrane::AssetsDirectory() / GoogleAdsSettings::kResourcePath);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_TRUE(s.isTest);
  EXPECT_TRUE(s.isShowEnabled);
  EXPECT_EQ(s.identifiers().applicationId, engine::HouseAdProvider::kTestApplicationId);
  EXPECT_EQ(s.identifiers().bannerAdUnitId, engine::HouseAdProvider::kTestBannerAdUnitId);
  EXPECT_EQ(s.identifiers().interstitialAdUnitId, engine::HouseAdProvider::kTestInterstitialAdUnitId);
  // The production identifiers play no part while isTest is true, so they are checked directly:
  // present, and with an interstitial unit distinct from the test one.
  EXPECT_FALSE(s.productionIdentifiers.applicationId.empty());
  EXPECT_NE(s.productionIdentifiers.interstitialAdUnitId, s.testIdentifiers.interstitialAdUnitId);
  EXPECT_EQ(s.interstitialStageInterval, 3);
}

// Every row states the full expected result, so a field that the text omits must come back as its
// default: isTest true, isShowEnabled true, interval 3 and an empty production application id.
TEST(AdsSettings, FieldsAreReadAndBadOnesReportedWithTheirName) {
  struct Case {
    const char* text;
    bool isTest, isShowEnabled;
    int interval;
    std::string productionApp;
    const char* error;  // "" when the text is sound
  };
  // The second row has a bad isTest, which stays true, yet the isShowEnabled after it is still
  // read as false. The last row is cut off after a valid isTest of false, and the expected value
  // is true: a document that does not parse contributes nothing, not even its readable start.
  const Case cases[] = {
      {R"({"isTest": false, "isShowEnabled": false, "interstitialStageInterval": 5,
           "production": {"applicationId": "app", "bannerAdUnitId": "b", "interstitialAdUnitId": "i"}})",
       false, false, 5, "app", ""},
      {R"({"isTest": "no", "isShowEnabled": false})", true, false, 3, "",
       "Error - GoogleAdsSettings::Load() - ads.json: isTest: expected true or false..."},
      {R"({"interstitialStageInterval": 0})", true, true, 3, "",
       "Error - GoogleAdsSettings::Load() - ads.json: interstitialStageInterval: expected a whole number from 1 to "
       "1000..."},
      {R"({"production": {"applicationId": 7}})", true, true, 3, "",
       "Error - GoogleAdsSettings::Load() - ads.json: production.applicationId: expected a string..."},
      {R"({"production": []})", true, true, 3, "",
       "Error - GoogleAdsSettings::Load() - ads.json: production: expected a record..."},
      {R"({"isTest": false,)", true, true, 3, "",
       "Error - GoogleAdsSettings::Load() - ads.json: (document): not a JSON record..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture log;
    // The second argument only labels the source, and it reappears in front of the field name in
    // each expected message.
    const GoogleAdsSettings s = GoogleAdsSettings::Parse(c.text, "ads.json");
    EXPECT_EQ(s.isTest, c.isTest);
    EXPECT_EQ(s.isShowEnabled, c.isShowEnabled);
    EXPECT_EQ(s.interstitialStageInterval, c.interval);
    EXPECT_EQ(s.productionIdentifiers.applicationId, c.productionApp);
    // An empty string marks a sound row. For the others both counts must be 1: the exact message
    // appears once, and no second error accompanies it.
    if (*c.error) {
      EXPECT_EQ(log.Count(c.error), 1);
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    } else {
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
  }
}

TEST(AdsSettings, AMissingFileIsReportedAndTheDefaultsStand) {
  engine::LogCapture log;
  // The message is expected to carry the whole path, so it is built from the same path object,
  // whatever the temporary directory is.
  const auto missing = std::filesystem::temp_directory_path() / "glintmaze-no-such-dir" / "ads.json";
  const GoogleAdsSettings s = GoogleAdsSettings::Load(missing);
  EXPECT_EQ(log.Count("Error - GoogleAdsSettings::Load() - " + missing.string() + ": (file): cannot be read..."), 1);
  EXPECT_TRUE(s.isTest);
  EXPECT_TRUE(s.isShowEnabled);
  EXPECT_EQ(s.identifiers().applicationId, engine::HouseAdProvider::kTestApplicationId);
}

}  // namespace
