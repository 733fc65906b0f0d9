#include "content/tutorial_assets.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "content/hud_layout.h"
#include "content/paint.h"
#include "content/scene_assets.h"
#include "content/ui_build.h"
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/hud/object_tap_icon.h"
#include "game/stage/assets_dir.h"
#include "game/tutorial/message_table_io.h"
#include "game/tutorial/tutorial_focus_screen.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_object.h"
#include "game/tutorial/tutorial_screen.h"
#include "game/tutorial/tutorial_tap_lecture_screen.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using ui_build::Place;
using ui_build::TemplateElement;
using Veltrane::OBJECT_KIND;

constexpr Color kDim{0.01f, 0.02f, 0.05f, 0.72f};
constexpr Color kHoleFrame{0.55f, 0.85f, 1.f, 0.95f};
constexpr Color kTextPlate{0.05f, 0.08f, 0.15f, 0.94f};
constexpr Color kHint{1.f, 1.f, 1.f, 0.75f};
constexpr Color kMarker{1.f, 0.84f, 0.3f, 1.f};
constexpr float kFrameWidth = 6.f;

// What one page of a tutorial shows.
struct Page {
  enum class Kind { Plain, Focus, TapLecture };
  Kind kind = Kind::Plain;
  OBJECT_KIND target = Veltrane::_NONE;
  // The hole of a focus page where the template puts it; a page that
  // follows an object moves it from there.
  Place hole = Place::At(0.5f, 0.5f, {0.f, 0.f}, {300.f, 300.f});
  // Where the hole stands on a landscape screen, when that differs.
  std::optional<Place> landscapeHole = std::nullopt;
  // Whether presses in the hole reach what it shows (the HUD controls a
  // page points at); over a stage object the whole overlay takes the tap.
  bool holePassesPointer = false;
};

struct TutorialLayout {
  const char* name;
  std::string_view messages;
  std::vector<Page> pages;
};

// Pages with a text take one message each, in page order; the hint under
// every page takes the last one.
std::vector<TutorialLayout> Tutorials() {
  using K = Page::Kind;
  const Place& cameraButtons = hud_layout::kCameraControlsHolePortrait;
  const Place& zoomBar = hud_layout::kZoomBarHole;
  return {
      {"TutorialTapCarrier",
       kTapCarrierMessages,
       {{K::Focus, Veltrane::FOCUS},
        {K::Focus, Veltrane::LASER_LAUNCHER},
        {K::Focus, Veltrane::ROTATE_CONTAINER, Place::At(0.5f, 0.5f, {0.f, 0.f}, {340.f, 340.f})},
        {K::TapLecture, Veltrane::ROTATE_CONTAINER}}},
      {"TutorialTurnCamera",
       kTurnCameraMessages,
       {{.kind = K::Focus,
         .hole = cameraButtons,
         .landscapeHole = hud_layout::kCameraControlsHoleLandscape,
         .holePassesPointer = true},
        {.kind = K::Focus, .hole = zoomBar, .holePassesPointer = true},
        {.kind = K::Plain}}},
  };
}

// A white ring on transparent, for the tap marker.
engine::TextureHandle PaintRing(engine::TextureLibrary& lib) {
  return paint::Coverage(lib, "TutorialTapRing", 128, 128, [](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return r >= 0.74f && r <= 0.96f;
  });
}

engine::ui::Image* Shape(GameObject* go, const Color& color, engine::TextureHandle sprite = {}) {
  engine::ui::Image* image = ui_build::Plate(go, color, sprite);
  image->SetRaycastTarget(false);
  return image;
}

engine::ui::Text* TemplateLabel(GameObject* go, int fontSize, const Color& color) {
  engine::ui::Text* label = ui_build::Label(go, "", fontSize, engine::ui::TextAnchor::MiddleCenter, color);
  label->SetHorizontalOverflow(engine::ui::HorizontalWrapMode::Wrap);
  return label;
}

// The marker the tap lecture leaves over an object: a ring with a dot.
// It never takes a press, so the object under it still gets the tap.
GameObject* TapMarkerTemplate(engine::Engine& e, engine::TextureHandle ring, engine::TextureHandle disc) {
  GameObject* root =
      TemplateElement(e, "TutorialTapMarker", nullptr, Place::At(0.5f, 0.5f, {0.f, 0.f}, {190.f, 190.f}));
  Shape(root, kMarker, ring);
  Shape(TemplateElement(e, "Dot", root, Place::At(0.5f, 0.5f, {0.f, 0.f}, {56.f, 56.f})), kMarker, disc);
  root->AddComponent<Veltrane::ObjectTapIcon>()->SetRectTransform(root->GetComponent<engine::ui::RectTransform>());
  return root;
}

// A thin bright frame around the hole, moving with it.
void HoleFrame(engine::Engine& e, GameObject* hole) {
  const float w = kFrameWidth;
  const Place edges[] = {
      {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 0.f}, {0.f, 0.f}, {2.f * w, w}},
      {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 1.f}, {0.f, 0.f}, {2.f * w, w}},
      {{0.f, 0.f}, {0.f, 1.f}, {1.f, 0.5f}, {0.f, 0.f}, {w, 0.f}},
      {{1.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f}, {0.f, 0.f}, {w, 0.f}},
  };
  for (const Place& p : edges) Shape(TemplateElement(e, "Frame", hole, p), kHoleFrame);
}

// The text box near the top of the screen, clear of the header.
engine::ui::Text* TextBox(engine::Engine& e, GameObject* page) {
  GameObject* plate =
      TemplateElement(e, "TextPanel", page, {{0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -270.f}, {980.f, 330.f}});
  ui_build::Plate(plate, kTextPlate);
  return TemplateLabel(
      TemplateElement(e, "Text", plate, {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-90.f, -60.f}}), 54,
      Color::White());
}

GameObject* TutorialTemplate(engine::Engine& e, const TutorialLayout& layout,
                             Veltrane::Message::E_LANGUAGE_CODE language,
                             std::shared_ptr<Veltrane::MessageTable> messages, GameObject* tapMarker) {
  GameObject* root = TemplateElement(e, layout.name, nullptr, Place::Fill());
  auto* tutorial = root->AddComponent<Veltrane::TutorialObject>();
  tutorial->SetMessageTable(std::move(messages));
  tutorial->SetTextLanguage(language);
  // Every press on the overlay (the dimming, the text box) lands here: it
  // moves the tutorial on through the manager the tutorial was made under.
  auto* tapArea = root->AddComponent<engine::ui::Button>();
  const engine::Ref<GameObject> self(root);
  tapArea->onClick().AddListener([self] {
    GameObject* go = self.Get();
    if (auto* mgr = go ? go->GetComponentInParent<Veltrane::TutorialManager>() : nullptr) mgr->OnTapScreen();
  });

  int n = 0;
  for (const Page& page : layout.pages) {
    GameObject* obj = TemplateElement(e, "Page" + std::to_string(n++), root, Place::Fill());
    if (page.kind == Page::Kind::TapLecture) {
      auto* lecture = obj->AddComponent<Veltrane::TutorialTapLectureScreen>();
      lecture->SetTargetObjectKind(page.target);
      lecture->SetTargetIconTemplate(tapMarker);
      tutorial->AddScreen(lecture);
      continue;
    }
    auto* dim = ui_build::Plate(TemplateElement(e, "Dim", obj, Place::Fill()), kDim);
    if (page.kind == Page::Kind::Focus) {
      GameObject* holeObj = TemplateElement(e, "Hole", obj, page.hole);
      if (page.landscapeHole)
        holeObj->AddComponent<engine::ui::OrientedPlacement>()->Set(page.hole, *page.landscapeHole);
      auto* hole = holeObj->AddComponent<engine::ui::Hole>();
      hole->SetPassesPointer(page.holePassesPointer);
      dim->AddHole(hole);
      HoleFrame(e, holeObj);
      auto* focus = obj->AddComponent<Veltrane::TutorialFocusScreen>();
      focus->SetTargetObjectKind(page.target);
      focus->SetUnmaskRectTransform(holeObj->GetComponent<engine::ui::RectTransform>());
      focus->SetTotalTime(-1.f);
      tutorial->AddScreen(focus);
    } else {
      tutorial->AddScreen(obj->AddComponent<Veltrane::TutorialScreen>());
    }
    tutorial->AddScreenText(TextBox(e, obj));
  }
  // Last, so it draws over every page; above the band of the bottom row,
  // which the hole over the camera buttons covers lifted or not.
  const Place& band = hud_layout::kCameraControlsHolePortrait;
  const float hintAbove = band.position.y + band.size.y + 20.f;
  tutorial->AddScreenText(TemplateLabel(
      TemplateElement(e, "Hint", root,
                      Place::At(0.5f, 0.f, {0.f, hintAbove}, {900.f, 80.f})),
      42, kHint));
  return root;
}

bool IsJapanese(const char* locale) {
  return locale[0] == 'j' && locale[1] == 'a' &&
         (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
}

}  // namespace

Veltrane::Message::E_LANGUAGE_CODE TutorialLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                                              const char* lang) {
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v) return IsJapanese(v) ? Veltrane::Message::JA : Veltrane::Message::EN;
  return Veltrane::Message::EN;
}

Veltrane::Message::E_LANGUAGE_CODE TutorialLanguage() {
  return TutorialLanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void TutorialAssets::Build(engine::Engine& e) {
  const ControlSprites& sprites = SceneAssets::Of(e).sprites();
  m_tapMarker = TapMarkerTemplate(e, PaintRing(e.Get<engine::TextureLibrary>()), sprites.disc);

  const Veltrane::Message::E_LANGUAGE_CODE language = TutorialLanguage();
  const std::filesystem::path assets = Veltrane::AssetsDirectory();
  m_table = std::make_shared<Veltrane::TutorialTable>();
  m_table->templates.emplace();
  for (const TutorialLayout& layout : Tutorials()) {
    // A table that cannot be read leaves the labels empty; its loader has
    // said why.
    auto messages = Veltrane::MessageTableLoader::LoadResource(assets, layout.messages);
    m_table->templates->emplace_back(TutorialTemplate(e, layout, language, std::move(messages), m_tapMarker));
  }
}

}  // namespace content
