/*
 * Builds a settings object that begins with its defaults and is overwritten one field at a time.
 * Load reads the text and hands it to Parse, which gives each reader a reference to the member it
 * fills. An absent key is passed over silently, while a value of the wrong type is logged with its
 * source and field; either way the default stays.
 */
#include "game/ads/google_ads_settings.h"


#include <nlohmann/json.hpp>

#include "game/stage/json_document.h"
#include "game/util/debug_log.h"

namespace Veltrane {

namespace {

using nlohmann::json;

void Report(const std::string& source, const std::string& field, const std::string& what) {
  DebugLog::ErrorLog("Error - GoogleAdsSettings::Load() - " + source + ": " + field + ": " + what + "...");
}

void ReadBool(const json& doc, const char* key, bool& out, const std::string& source) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_boolean()) return Report(source, key, "expected true or false");
  out = it->get<bool>();
}

void ReadString(const json& doc, const std::string& prefix, const char* key, std::string& out,
                const std::string& source) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_string()) return Report(source, prefix + "." + key, "expected a string");
  out = it->get<std::string>();
}

void ReadIdentifiers(const json& doc, const char* key, GoogleAdsSettings::Identifiers& out,
                     const std::string& source) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  // Later reports join the record's key and the field, as in "test.bannerAdUnitId".
  if (!it->is_object()) return Report(source, key, "expected a record");
  ReadString(*it, key, "applicationId", out.applicationId, source);
  ReadString(*it, key, "bannerAdUnitId", out.bannerAdUnitId, source);
  ReadString(*it, key, "interstitialAdUnitId", out.interstitialAdUnitId, source);
}

}  // namespace

GoogleAdsSettings GoogleAdsSettings::Parse(const std::string& text, const std::string& source) {
  GoogleAdsSettings settings;
  // With exceptions switched off, malformed text comes back as a discarded value, so that has to
  // be ruled out before any key is looked up.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Report(source, "(document)", "not a JSON record");
    return settings;
  }
  ReadBool(doc, "isTest", settings.isTest, source);
  ReadBool(doc, "isShowEnabled", settings.isShowEnabled, source);
  ReadIdentifiers(doc, "test", settings.testIdentifiers, source);
  ReadIdentifiers(doc, "production", settings.productionIdentifiers, source);
  if (auto it = doc.find("interstitialStageInterval"); it != doc.end()) {
    // The type test comes first, so the range is read only from an integer: 3.0 and "3" are
    // refused, as are 0 and 1001. The upper bound also guarantees that the value fits the int
    // below.
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 1000)
      Report(source, "interstitialStageInterval", "expected a whole number from 1 to 1000");
    else
      settings.interstitialStageInterval = it->get<int>();
  }
  return settings;
}

GoogleAdsSettings GoogleAdsSettings::Load(const std::filesystem::path& file) {
  std::string text, why;
  if (!json_io::ReadTextFile(file, text, why)) {
    Report(file.string(), "(file)", "cannot be read");
    return {};
  }
  return Parse(text, file.string());
}

}  // namespace Veltrane
