/*
 * Builds the scene objects behind the game's adverts: the banner and interstitial components, and
 * the strip and card that the house provider's adverts appear on. The settings file is read for
 * each build; when showing is on, the house provider gets its delays, its cards are built and the
 * HUD is lifted clear of the strip. HouseAdCards then shows and hides those cards through its
 * Present and Dismiss methods, while the card's button leads to Close, which tells the provider.
 * When an interstitial closes, the game scene is asked for the next scene.
 */
#include "content/ads_build.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/stage_progress.h"
#include "content/templates.h"
#include "content/ui_build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/oriented_placement.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ads/google_ads_banner.h"
#include "game/ads/google_ads_interstitial.h"
#include "game/ads/interstitial_pacing.h"
#include "game/scene/game_scene.h"
#include "game/stage/assets_dir.h"
#include "game/stage/json_document.h"
#include "game/util/debug_log.h"
#include "game/util/launch_options.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui_build::Place;

// The strip over the HUD and under the result panel; the card over both,
// under the fade, so a held scene change still fades once it is closed.
constexpr int kBannerSortOrder = 5;
constexpr int kCardSortOrder = 50;

constexpr Color kStripPlate{0.06f, 0.08f, 0.14f, 0.96f};
constexpr Color kCardPlate{0.1f, 0.14f, 0.26f, 1.f};
constexpr Color kCloseButtonPlate{0.15f, 0.55f, 0.85f, 0.95f};

// The house provider's load delays, from the file's "house" record.
void ConfigureHouseProvider(const std::string& text) {
  engine::Advertising* ads = engine::Advertising::Current();
  auto* house = ads ? dynamic_cast<engine::HouseAdProvider*>(&ads->provider()) : nullptr;
  if (!house) return;
  // The non-throwing parse: broken text gives a discarded value, and the provider keeps the delays
  // it has. Nothing is logged here for that, nor for a missing "house" record.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return;
  auto it = doc.find("house");
  if (it == doc.end() || !it->is_object()) return;
  // Each key stands alone: a missing one keeps the provider's value silently, a bad one such as -1
  // or "2" is logged and keeps it too.
  auto delay = [&](const char* key, float& out) {
    auto d = it->find(key);
    if (d == it->end()) return;
    // The type test must come first, as get<double>() throws on a string or an object.
    if (!d->is_number() || d->get<double>() < 0.0) {
      Veltrane::DebugLog::ErrorLog(std::string("Error - HouseAdProvider::Configure() - ") +
                                   GoogleAdsSettingsPath().string() + ": house." + key +
                                   ": expected seconds of 0 or more...");
      return;
    }
    out = d->get<float>();
  };
  delay("bannerLoadDelay", house->config().bannerLoadDelay);
  delay("interstitialLoadDelay", house->config().interstitialLoadDelay);
}

// The HUD's bottom rows move up together, so their layout holds, and only
// as far as the lowest of them needs to clear the strip: every unit taken
// from the stage's part of the screen is a place a tap could miss.
// Elements stretched over the screen (overlays) keep their place.
void ClearBannerStrip(GameObject* hudCanvas) {
  if (!hudCanvas) return;
  std::vector<engine::ui::RectTransform*> bottomRow;
  std::vector<engine::ui::OrientedPlacement*> turning;
  // Starting at the full clearance means that a HUD with nothing at the bottom, or with its rows
  // already above the strip, comes out with a lift of zero.
  float lowest = kBannerStripHeight + kBannerStripGap;
  for (engine::Transform* child : hudCanvas->transform().children()) {
    // An element that changes place with the screen's orientation is lifted
    // in whichever of its places lines the bottom edge.
    if (auto* oriented = child->gameObject()->GetComponent<engine::ui::OrientedPlacement>()) {
      bool atBottom = false;
      // Both places count towards `lowest`, whichever is in use now, so turning the screen later
      // needs no new measurement.
      for (const engine::ui::Placement* p : {&oriented->portrait(), &oriented->landscape()}) {
        if (!p->anchoredToBottom()) continue;
        atBottom = true;
        lowest = std::min(lowest, p->bottomEdge());
      }
      if (atBottom) turning.push_back(oriented);
      // Leaves out the RectTransform path below, so the same element is not lifted twice.
      continue;
    }
    auto* rt = child->gameObject()->GetComponent<engine::ui::RectTransform>();
    // Both anchors at y 0 pin an element to the bottom edge; one stretched over the screen has its
    // upper anchor above 0 and is passed over.
    if (!rt || rt->anchorMin().y != 0.f || rt->anchorMax().y != 0.f) continue;
    bottomRow.push_back(rt);
    // The bottom edge is the position less the pivot's share of the height: at y 100, pivot 0.5
    // and height 80 it is 100 - 40 = 60.
    lowest = std::min(lowest, rt->anchoredPosition().y - rt->pivot().y * rt->sizeDelta().y);
  }
  // Were strip and gap 170 together and the lowest edge at 60, every row would rise by 110, so one
  // at 200 would move to 310 and the gaps between rows would stay the same.
  const float lift = kBannerStripHeight + kBannerStripGap - lowest;
  if (lift <= 0.f) return;
  for (engine::ui::RectTransform* rt : bottomRow) rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(0.f, lift));
  for (engine::ui::OrientedPlacement* oriented : turning) oriented->SetBottomLift(oriented->bottomLift() + lift);
}

// Both canvases stay active while the strip and the card's root start hidden; the Present methods
// fill in their texts and switch them on.
HouseAdCards* BuildHouseCards(engine::Engine& e) {
  engine::ui::Canvas* bannerCanvas = ui_build::ScreenCanvas(e, "AdBannerCanvas");
  bannerCanvas->SetSortOrder(kBannerSortOrder);
  GameObject* strip = ui_build::Element(e, "AdBanner", bannerCanvas->gameObject(),
                                        Place::At(0.5f, 0.f, {0.f, 0.f}, {kBannerStripWidth, kBannerStripHeight}));
  ui_build::Plate(strip, kStripPlate);
  engine::ui::Text* stripText =
      ui_build::Label(ui_build::Element(e, "AdBannerText", strip, Place::Fill()), "", 44,
                      engine::ui::TextAnchor::MiddleCenter, Color(0.85f, 0.92f, 1.f, 1.f));
  strip->SetActive(false);

  engine::ui::Canvas* cardCanvas = ui_build::ScreenCanvas(e, "AdInterstitialCanvas");
  cardCanvas->SetSortOrder(kCardSortOrder);
  // The component sits on the canvas and not on the root it hides, so hiding the card does not
  // deactivate the component's own object.
  auto* cards = cardCanvas->gameObject()->AddComponent<HouseAdCards>();
  // The dimmed screen takes every tap while the card is up.
  GameObject* root = ui_build::Element(e, "AdInterstitial", cardCanvas->gameObject(), Place::Fill());
  ui_build::Plate(root, Color(0.f, 0.f, 0.f, 0.82f));
  GameObject* panel = ui_build::Element(e, "AdCard", root, Place::At(0.5f, 0.5f, {0.f, 0.f}, {900.f, 1200.f}));
  ui_build::Plate(panel, kCardPlate);
  ui_build::Label(ui_build::Element(e, "AdCardBadge", panel, Place::At(0.f, 1.f, {40.f, -40.f}, {200.f, 70.f})),
                  "AD", 44, engine::ui::TextAnchor::UpperLeft, Color(1.f, 1.f, 1.f, 0.6f));
  engine::ui::Text* headline = ui_build::Label(
      ui_build::Element(e, "AdCardHeadline", panel, Place::At(0.5f, 0.5f, {0.f, 170.f}, {820.f, 220.f})), "", 100,
      engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Text* line = ui_build::Label(
      ui_build::Element(e, "AdCardLine", panel, Place::At(0.5f, 0.5f, {0.f, -110.f}, {780.f, 300.f})), "", 54,
      engine::ui::TextAnchor::MiddleCenter, Color(0.85f, 0.92f, 1.f, 1.f));
  engine::ui::Button* close = ui_build::CaptionButton(
      e, "AdCloseButton", panel, Place::At(1.f, 1.f, {-30.f, -30.f}, {240.f, 130.f}), "Close", kCloseButtonPlate);
  // The listener holds a Ref and looks it up on each click, so it does nothing once the cards are
  // gone.
  const engine::Ref<HouseAdCards> target(cards);
  close->onClick().AddListener([target] {
    if (HouseAdCards* c = target.Get()) c->Close();
  });
  root->SetActive(false);

  cards->SetBanner(strip, stripText);
  cards->SetCard(root, headline, line);
  return cards;
}

// The raw text travels with the parsed settings because ConfigureHouseProvider reads the "house"
// record from it, without opening the file again.
struct LoadedSettings {
  std::shared_ptr<const Veltrane::GoogleAdsSettings> settings;
  std::string text;
};

LoadedSettings ReadSettings() {
  LoadedSettings out;
  const std::filesystem::path file = GoogleAdsSettingsPath();
  auto settings = std::make_shared<Veltrane::GoogleAdsSettings>();
  std::string why;
  if (Veltrane::json_io::ReadTextFile(file, out.text, why))
    *settings = Veltrane::GoogleAdsSettings::Parse(out.text, file.string());
  else
    *settings = Veltrane::GoogleAdsSettings::Load(file);  // reports the unreadable file
  // The launch option can only turn adverts off, never on against the file. It is applied while
  // the settings are still writable; after this they are shared as const.
  if (!Veltrane::Launch().adsEnabled) settings->isShowEnabled = false;
  out.settings = std::move(settings);
  return out;
}

// With showing off, no cards are built and the HUD stays put, but the banner object is still made
// and given the settings, so `ads.banner` is set either way.
SceneAds BuildBanner(engine::Engine& e, GameObject* hudCanvas, const LoadedSettings& loaded) {
  SceneAds ads;
  if (loaded.settings->isShowEnabled) {
    ConfigureHouseProvider(loaded.text);
    // The cards serve the house provider alone; with another provider the HUD is still lifted to
    // leave room for its banner.
    if (dynamic_cast<engine::HouseAdProvider*>(&e.Get<engine::Advertising>().provider())) BuildHouseCards(e);
    ClearBannerStrip(hudCanvas);
  }
  // Set up asleep: the banner requests itself as it wakes.
  GameObject* go = e.CreateGameObject("GoogleAdsBanner");
  go->SetActive(false);
  ads.banner = go->AddComponent<Veltrane::GoogleAdsBanner>();
  ads.banner->SetSettings(loaded.settings);
  go->SetActive(true);
  return ads;
}

}  // namespace

std::filesystem::path GoogleAdsSettingsPath() {
  return Veltrane::AssetsDirectory() / Veltrane::GoogleAdsSettings::kResourcePath;
}

// Reads and parses the file on each call; nothing is kept between calls.
std::shared_ptr<const Veltrane::GoogleAdsSettings> LoadAdsSettings() { return ReadSettings().settings; }

SceneAds BuildBannerAds(engine::Engine& e, GameObject* hudCanvas) { return BuildBanner(e, hudCanvas, ReadSettings()); }

// Reads the settings once and gives the same object to the banner and the interstitial, so the two
// cannot disagree. `scene` may be null: the interstitial is still built and returned, but not
// attached to a scene.
SceneAds BuildGameSceneAds(engine::Engine& e, Veltrane::GameScene* scene, GameObject* hudCanvas) {
  const LoadedSettings loaded = ReadSettings();
  SceneAds ads = BuildBanner(e, hudCanvas, loaded);
  e.Get<Veltrane::InterstitialPacing>().SetStageInterval(loaded.settings->interstitialStageInterval);

  auto* interstitial = e.CreateGameObject("GoogleAdsInterstitial")->AddComponent<Veltrane::GoogleAdsInterstitial>();
  interstitial->SetSettings(loaded.settings);
  const engine::Ref<Veltrane::GameScene> target(scene);
  // The scene may be gone by the time the advert closes, so it is looked up through the Ref then;
  // if it is gone, no scene change is requested.
  interstitial->OnClosedAd.AddListener([target] {
    if (Veltrane::GameScene* s = target.Get()) s->RequestNextScene();
  });
  interstitial->OnOpeningAd.AddListener([] {
    // Tells the pacing that an advert was shown as it opens, not when it was asked for, so one
    // that never opens is not counted by this listener.
    if (Veltrane::InterstitialPacing* pacing = Veltrane::InterstitialPacing::Current()) pacing->OnAdvertShown();
  });
  if (scene) scene->SetGoogleAdsInterstitial(interstitial);
  ads.interstitial = interstitial;
  return ads;
}

// Pacing, when present, has the final say, with the button's wish as one of its inputs; without it
// the wish alone decides.
bool PacedInterstitial(Veltrane::GameScene* scene, bool buttonAsks) {
  Veltrane::InterstitialPacing* pacing = Veltrane::InterstitialPacing::Current();
  return pacing ? pacing->WantsInterstitial(scene, buttonAsks) : buttonAsks;
}

// ---- HouseAdCards ----

void HouseAdCards::SetBanner(GameObject* root, engine::ui::Text* text) {
  m_bannerRoot = root;
  m_bannerText = text;
}

void HouseAdCards::SetCard(GameObject* root, engine::ui::Text* headline, engine::ui::Text* line) {
  m_cardRoot = root;
  m_cardHeadline = headline;
  m_cardLine = line;
}

HouseAdCards::Card HouseAdCards::CardFor(int index) {
  engine::Engine* e = engine::Engine::Current();
  const Veltrane::StageTable* table = e ? GameAssets::Of(*e).stageTable().get() : nullptr;
  // With no engine or stage table this is 0, and the first card falls through to its last-level
  // text, naming Level 1.
  const int levels = table ? static_cast<int>(table->level.size()) : 0;
  // The remainder keeps the sign of `index`, so 3 is added to keep the result in 0..2: 4 gives 1,
  // and -1 gives 2.
  switch (((index % 3) + 3) % 3) {
    case 0: {
      // The level after the one the player is working through.
      const StagePosition at = table ? FirstOpenStage(*table) : StagePosition{};
      // Levels count from 0 but are shown from 1. With at.level 2 of 5 levels the card says Level
      // 4 awaits and asks for Level 3 to be cleared; with at.level 4 there is no next one, so the
      // last-level card is used.
      if (at.level + 1 < levels)
        return {"Level " + std::to_string(at.level + 2) + " awaits",
                "Clear Level " + std::to_string(at.level + 1) + " to open it: new mirrors, new turns."};
      return {"The last level", "Light every target of Level " + std::to_string(levels > 0 ? levels : 1) +
                                    " and the maze is yours."};
    }
    case 1:
      return {"Collect every mark",
              "A cleared stage sometimes rains hearts, stars or lightning. The stage keeps what it won."};
    default:
      return {"Look around", "The arrows swing the view around the stage; the slider pulls it back."};
  }
}

// The stages are summed afresh at each showing: levels of 10, 12 and 8 stages read as 30, and a
// missing table as 0.
void HouseAdCards::PresentBanner(engine::BannerView&) {
  engine::Engine* e = engine::Engine::Current();
  const Veltrane::StageTable* table = e ? GameAssets::Of(*e).stageTable().get() : nullptr;
  int stages = 0;
  if (table)
    for (const Veltrane::LevelData& level : table->level) stages += static_cast<int>(level.stageData.size());
  if (engine::ui::Text* text = m_bannerText.Get())
    text->SetText("GLINTMAZE - " + std::to_string(stages) + " stages of light");
  if (GameObject* root = m_bannerRoot.Get()) root->SetActive(true);
}

void HouseAdCards::DismissBanner(engine::BannerView&) {
  if (GameObject* root = m_bannerRoot.Get()) root->SetActive(false);
}

void HouseAdCards::PresentInterstitial(engine::InterstitialAd& ad) {
  engine::Advertising* ads = engine::Advertising::Current();
  auto* house = ads ? dynamic_cast<engine::HouseAdProvider*>(&ads->provider()) : nullptr;
  // The count is turned into an index from 0, so counts 1, 2 and 3 pick cards 0, 1 and 2, and 4
  // starts over. Without a house provider it is card 0.
  const Card card = CardFor(house ? house->interstitialShowCount() - 1 : 0);
  if (engine::ui::Text* t = m_cardHeadline.Get()) t->SetText(card.headline);
  if (engine::ui::Text* t = m_cardLine.Get()) t->SetText(card.line);
  // A weak hold: the card does not keep the advert alive, and Close checks whether it still
  // exists.
  m_presented = ad.weak_from_this();
  if (GameObject* root = m_cardRoot.Get()) root->SetActive(true);
}

// Hides the card and forgets the advert without calling the provider, unlike Close.
void HouseAdCards::DismissInterstitial(engine::InterstitialAd&) {
  m_presented.reset();
  if (GameObject* root = m_cardRoot.Get()) root->SetActive(false);
}

void HouseAdCards::Close() {
  if (GameObject* root = m_cardRoot.Get()) root->SetActive(false);
  // The local pointer keeps the advert alive through the provider's call below. m_presented is
  // cleared before that call, so closing again finds no advert and does not tell the provider
  // twice.
  const std::shared_ptr<engine::InterstitialAd> ad = m_presented.lock();
  m_presented.reset();
  engine::Advertising* ads = engine::Advertising::Current();
  auto* house = ads ? dynamic_cast<engine::HouseAdProvider*>(&ads->provider()) : nullptr;
  if (ad && house) house->Close(*ad);
}

}  // namespace content
