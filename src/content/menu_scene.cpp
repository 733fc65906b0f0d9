/*
 * Builds the whole menu in code: its sprites and sounds, its panels and the links between them.
 * MenuAssets::Build paints the shared textures and makes the clips, which the panel builders then
 * fetch through MenuAssets::Of. BuildMenuScene adds the MenuScene component before any panel,
 * because the buttons are bound to its operations as they are made, and hands the finished panels
 * back to it at the end. The level and stage lists each get a button template instead of finished
 * buttons. Listeners hold the scene through a Ref and test it at each call.
 */
#include "content/menu_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>

#include "content/ambient_build.h"
#include "content/paint.h"
#include "content/scene_assets.h"
#include "content/shaders.h"
#include "content/synth.h"
#include "content/templates.h"
#include "content/ui_build.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/persistent_data.h"
#include "engine/core/startup_timer.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/menu/back_key_listener.h"
#include "game/menu/grid_layout.h"
#include "game/menu/icon_new.h"
#include "game/menu/level_button.h"
#include "game/menu/level_list.h"
#include "game/menu/menu_scene.h"
#include "game/menu/setting_window.h"
#include "game/menu/stage_button.h"
#include "game/menu/stage_list.h"
#include "game/menu/toggle_button.h"
#include "game/assist/palette.h"
#include "game/scene/fade_object.h"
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
using engine::ui::TextAnchor;
using ui_build::Place;
using ui_build::TemplateElement;
using Veltrane::MenuScene;

// --- look --------------------------------------------------------------------

constexpr Color kSkyTint{0.1f, 0.14f, 0.3f, 1.f};
constexpr Color kTitle{0.85f, 0.95f, 1.f, 1.f};
constexpr Color kSoftText{0.75f, 0.82f, 0.95f, 1.f};
constexpr const char* kNoSavingNotice = "Progress is not saved: no save folder";
constexpr Color kPlay{0.15f, 0.55f, 0.9f, 0.97f};
constexpr Color kQuiet{0.2f, 0.25f, 0.38f, 0.95f};
constexpr Color kWindow{0.07f, 0.09f, 0.17f, 0.96f};
constexpr Color kListFill{0.05f, 0.08f, 0.16f, 0.85f};
constexpr Color kLevelFrame{0.35f, 0.75f, 1.f, 1.f};
constexpr Color kStageFrame{0.45f, 0.9f, 0.85f, 1.f};
constexpr Color kLocked{0.36f, 0.38f, 0.45f, 1.f};
constexpr Color kNewBadge{1.f, 0.38f, 0.32f, 1.f};
constexpr Color kClearMark{1.f, 0.84f, 0.3f, 1.f};
constexpr Color kSwitchOn{0.25f, 0.8f, 0.55f, 1.f};
constexpr Color kSwitchOff{0.32f, 0.35f, 0.45f, 1.f};
constexpr Color kDebugWindow{0.22f, 0.08f, 0.1f, 0.97f};

// The list grids: two columns of five rows.
constexpr Vector2 kListCell{480.f, 300.f};
// Smaller than a cell by 40 across and 36 down, which is the gap left between neighbouring
// buttons.
constexpr Vector2 kListButton{440.f, 264.f};
// Two cells of 480 make the width of 960 and five of 300 the height of 1500. Change it together
// with kListCell and the column count set in ListContent.
constexpr Vector2 kListContent{960.f, 1500.f};
constexpr float kMenuFadeTime = 0.5f;

// --- sprites -----------------------------------------------------------------

bool InRoundRect(float x, float y, float half, float radius) {
  // dx and dy measure how far the point lies beyond the inner square of half - radius. Along a
  // straight edge one of them is zero, so the circle test below only cuts the corners. With half 1
  // and radius 0.5, the point (0.9, 0.9) gives 0.4 and 0.4; 0.16 + 0.16 = 0.32 exceeds 0.25, so it
  // is outside.
  const float dx = std::max(std::abs(x) - (half - radius), 0.f);
  const float dy = std::max(std::abs(y) - (half - radius), 0.f);
  return std::abs(x) <= half && std::abs(y) <= half && dx * dx + dy * dy <= radius * radius;
}

// Seven-segment digits in a box: u across, v up, both 0..1.
bool InDigit(int digit, float u, float v) {
  // Bit s of an entry belongs to segment[s] below, so the order of that array and the order of the
  // bits must stay the same.
  static constexpr std::array<uint8_t, 10> kSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66,
                                                        0x6d, 0x7d, 0x07, 0x7f, 0x6f};  // bits a..g
  // Stroke thickness as a share of the box, taken of the width for upright strokes and of the
  // height for level ones.
  constexpr float t = 0.17f;
  // Must come first: the segment tests are open-ended, so a point far to the left of the box would
  // still pass u <= t and light a left-hand stroke.
  if (u < 0.f || u > 1.f || v < 0.f || v > 1.f) return false;
  // The digit must be 0 to 9, as it indexes the table unchecked. Number passes the characters of a
  // decimal string, so its n must not be negative.
  const uint8_t on = kSegments[static_cast<size_t>(digit)];
  const bool top = v >= 0.5f;
  const bool segment[7] = {
      v >= 1.f - t,                       // a
      u >= 1.f - t && top,                // b
      u >= 1.f - t && !top,               // c
      v <= t,                             // d
      u <= t && !top,                     // e
      u <= t && top,                      // f
      std::abs(v - 0.5f) <= t * 0.5f,     // g
  };
  // The shift binds tighter than the &, so this tests bit s alone. Segments overlap at the corners
  // of the box; one lit segment is enough to fill the point.
  for (int s = 0; s < 7; ++s)
    if ((on >> s & 1) && segment[s]) return true;
  return false;
}

// A number of one or two digits on a 4:3 picture.
std::function<bool(float, float)> Number(int n) {
  // The digits are captured by value, because the returned function is used after this call has
  // ended.
  return [digits = std::to_string(n)](float x, float y) {
    const float w = 0.62f, gap = 0.22f;
    // For "12" the total is 2 * 0.62 + 0.22 = 1.46, so the first digit starts at -0.73 and the
    // second at 0.11. Three digits would need 2.30, more than the width of 2 between -1 and 1,
    // hence the limit of two.
    const float total = static_cast<float>(digits.size()) * w + static_cast<float>(digits.size() - 1) * gap;
    // Maps y from -0.8..0.8 to 0..1, leaving a margin above and below the digits.
    const float v = (y + 0.8f) / 1.6f;
    for (size_t i = 0; i < digits.size(); ++i) {
      const float left = -0.5f * total + static_cast<float>(i) * (w + gap);
      // A point in the gap between two digits has u outside 0..1 for both, so InDigit turns it
      // down.
      if (InDigit(digits[i] - '0', (x - left) / w, v)) return true;
    }
    return false;
  };
}

// The number in the game's bold face, centred on a width x height picture;
// without an installed font, the segment digits above.
engine::TextureHandle PaintNumber(engine::TextureLibrary& lib, const std::string& name, int width, int height, int n) {
  // Chosen here rather than inside the painter, because the two branches register different kinds
  // of texture under the same name.
  if (!engine::ui::Fonts::Primary(engine::ui::FontStyle::Bold)) return paint::Coverage(lib, name, width, height, Number(n));
  // Kept as RGBA although white: a software rasteriser draws RGBA sprites
  // on its fast path, and these are large on the level list.
  return lib.AddPainted(name, width, height, false, [width, height, n] {
    std::vector<uint8_t> px(static_cast<size_t>(width * height * 4), 0);
    // Every texel is made white while its alpha stays zero. Left black, the clear texels would
    // bleed into the digit's edges when the picture is filtered and darken them.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    // The text size follows the picture: a height of 120 gives 114.
    paint::StampText(px, width, height, std::to_string(n), static_cast<float>(height) * 0.95f);
    return px;
  });
}

// --- clips -------------------------------------------------------------------

// A soft bell-like note.
constexpr synth::Voice kBell{0.02f, 0.05f, 2.5f, 3.f, 0.18f};

// Twelve slow seconds over C major 7, A minor 7, F major 7 and G: calmer
// than the game's music, made to loop.
std::shared_ptr<engine::AudioClip> MenuMusic() {
  // Four chords of a 3-second bar make the twelve seconds. A step of 0.5 puts six notes in a bar,
  // as many as the pattern has entries, and each entry picks one of a chord's four notes, so it
  // must stay within 0 to 3. Notes last 1.4 seconds, longer than a step, so they ring into each
  // other.
  const synth::ChordLoop loop{.chords = {{261.63f, 329.63f, 392.f, 493.88f},
                                         {220.f, 261.63f, 329.63f, 392.f},
                                         {174.61f, 220.f, 261.63f, 329.63f},
                                         {196.f, 246.94f, 293.66f, 392.f}},
                              .pattern = {0, 2, 1, 3, 2, 1},
                              .bar = 3.f,
                              .step = 0.5f,
                              .noteSeconds = 1.4f,
                              .bassAmp = 0.06f,
                              .noteAmp = 0.035f};
  return synth::LoopClip("MenuBGM", loop, kBell);
}

std::shared_ptr<engine::AudioClip> LockedThud() {
  // The length in samples is seconds times the sample rate. Both notes are mixed into this one
  // buffer, the second lower than the first, so the sound falls.
  std::vector<float> buf(static_cast<size_t>(0.22f * synth::kRate), 0.f);
  synth::AddNote(buf, kBell, 0.f, 0.09f, 180.f, 0.22f);
  synth::AddNote(buf, kBell, 0.1f, 0.1f, 135.f, 0.22f);
  return synth::MonoClip("MenuLocked", std::move(buf));
}

// --- UI pieces ---------------------------------------------------------------

engine::ui::Image* Sliced(engine::ui::Image* image, float border) {
  // Slicing keeps the corners in shape while the middle stretches, so one small texture serves
  // plates of very different sizes. The image is returned so that calls can be nested, as in
  // Passive(Sliced(...)).
  image->SetType(engine::ui::Image::Type::Sliced);
  image->SetBorder({border, border, border, border});
  return image;
}

// A graphic that shows but never takes the press from the button below.
template <class G>
G* Passive(G* graphic) {
  graphic->SetRaycastTarget(false);
  return graphic;
}

using MenuOp = void (MenuScene::*)();

void Bind(engine::ui::Button* button, MenuScene* menu, MenuOp op) {
  // The button keeps a Ref and not the bare pointer, and each click looks the menu up again; when
  // that yields null the click does nothing. The operation is a member pointer, so one helper
  // serves every menu button.
  const engine::Ref<MenuScene> target(menu);
  button->onClick().AddListener([target, op] {
    if (MenuScene* m = target.Get()) (m->*op)();
  });
}

// A rounded plate with a caption, bound to a menu operation.
engine::ui::Button* MenuButton(engine::Engine& e, const std::string& name, GameObject* parent, const Place& place,
                               const std::string& caption, int fontSize, const Color& color, MenuScene* menu,
                               MenuOp op) {
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  GameObject* go = ui_build::Element(e, name, parent, place);
  Sliced(ui_build::Plate(go, color, sprites.roundRect), 28.f);
  auto* button = go->AddComponent<engine::ui::Button>();
  // The caption is a child that fills the plate, so it follows the plate's place and size without
  // numbers of its own.
  ui_build::Label(ui_build::Element(e, name + "Label", go, Place::Fill()), caption, fontSize, TextAnchor::MiddleCenter);
  Bind(button, menu, op);
  return button;
}

// A round button with the left arrow: one panel back.
engine::ui::Button* BackButton(engine::Engine& e, const std::string& name, GameObject* parent, const Place& place,
                               MenuScene* menu, MenuOp op) {
  const ControlSprites& controls = SceneAssets::Of(e).sprites();
  GameObject* go = ui_build::Element(e, name, parent, place);
  ui_build::Plate(go, kQuiet, controls.disc);
  auto* button = go->AddComponent<engine::ui::Button>();
  // The arrow lies over the disc that carries the Button, so it is made passive to let presses on
  // it through.
  Passive(ui_build::Plate(ui_build::Element(e, name + "Icon", go, Place::At(0.5f, 0.5f, {-4.f, 0.f}, {70.f, 70.f})),
                          Color::White(), controls.arrowLeft));
  Bind(button, menu, op);
  return button;
}

GameObject* Window(engine::Engine& e, const std::string& name, GameObject* parent, const Vector2& size,
                   const Color& color, const std::string& title) {
  // The window is left active. Each caller hides its own window right after this returns, and a
  // new window has to do the same or it will show when the menu opens.
  GameObject* go = ui_build::Element(e, name, parent, Place::At(0.5f, 0.5f, {0.f, 0.f}, size));
  Sliced(ui_build::Plate(go, color, MenuAssets::Of(e).sprites().roundRect), 28.f);
  ui_build::Label(ui_build::Element(e, name + "Title", go, Place::At(0.5f, 1.f, {0.f, -110.f}, {size.x - 300.f, 130.f})),
                  title, 90, TextAnchor::MiddleCenter, kTitle);
  return go;
}

// The "new" badge: a red plate with its caption.
GameObject* NewBadge(engine::Engine& e, GameObject* parent, const Place& place) {
  // Made with TemplateElement, as is everything else that goes into a list button. Keep to it when
  // adding parts to a template; Element is for pieces that stand on the canvas from the start.
  GameObject* badge = TemplateElement(e, "NewIcon", parent, place);
  Passive(Sliced(ui_build::Plate(badge, kNewBadge, MenuAssets::Of(e).sprites().roundRect), 20.f));
  ui_build::Label(TemplateElement(e, "NewIconLabel", badge, Place::Fill()), "NEW", 38, TextAnchor::MiddleCenter);
  return badge;
}

// The list buttons: a dark plate that takes the press, and over it the
// outline that shows the button's state (greyed when locked), so a greyed
// number stays readable on the plate.
GameObject* ListButtonRoot(engine::Engine& e, const std::string& name, const Color& frameColor,
                           engine::ui::Image*& frame) {
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  // It has no parent, so the template belongs to no panel. It reaches its list through
  // SetLevelButtonTemplate or SetStageButtonTemplate.
  GameObject* root = TemplateElement(e, name, nullptr, Place::At(0.5f, 0.5f, {0.f, 0.f}, kListButton));
  Sliced(ui_build::Plate(root, kListFill, sprites.roundRect), 28.f);
  root->AddComponent<engine::ui::Button>();
  // Handed back through the reference parameter because both templates pass it on with
  // SetButtonImage. That makes the outline, not the plate, the image that the button component
  // colours.
  frame = Passive(Sliced(ui_build::Plate(TemplateElement(e, name + "Frame", root, Place::Fill()), frameColor,
                                         sprites.frame),
                         32.f));
  return root;
}

// Lays out the number on the left and the clear counter on the right, adds the lock, badge and
// check mark, then hands each part to a LevelButton. The texts and the bar hold only starting
// values here; nothing in this function depends on a particular level.
GameObject* LevelButtonTemplate(engine::Engine& e) {
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  engine::ui::Image* frame = nullptr;
  GameObject* root = ListButtonRoot(e, "LevelButton", kLevelFrame, frame);
  // ListButtonRoot has already added the Button, so this finds it and a second one must not be
  // added.
  auto* button = root->GetComponent<engine::ui::Button>();

  auto* number = ui_build::Label(
      TemplateElement(e, "Number", root, {{0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f}, {30.f, 0.f}, {190.f, 200.f}}), "", 130,
      TextAnchor::MiddleCenter, kTitle);

  GameObject* counter =
      TemplateElement(e, "ClearCounter", root, {{1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f}, {-30.f, 0.f}, {210.f, 200.f}});
  // Aligned to the right, while the stage count beyond the slash is aligned to the left. Both
  // numbers therefore stay close to the slash whether they have one digit or two.
  auto* clearCount = ui_build::Label(TemplateElement(e, "ClearCount", counter, Place::At(0.5f, 0.5f, {-62.f, 30.f}, {90.f, 90.f})),
                                     "0", 66, TextAnchor::MiddleRight);
  ui_build::Label(TemplateElement(e, "Slash", counter, Place::At(0.5f, 0.5f, {0.f, 30.f}, {40.f, 90.f})), "/", 56,
                  TextAnchor::MiddleCenter, kSoftText);
  auto* stageCount = ui_build::Label(TemplateElement(e, "StageCount", counter, Place::At(0.5f, 0.5f, {62.f, 30.f}, {90.f, 90.f})),
                                     "0", 66, TextAnchor::MiddleLeft, kSoftText);
  GameObject* bar = TemplateElement(e, "ClearRate", counter, Place::At(0.5f, 0.5f, {0.f, -50.f}, {200.f, 26.f}));
  Passive(Sliced(ui_build::Plate(bar, Color(1.f, 1.f, 1.f, 0.15f), sprites.pill), 12.f));
  auto* slider = bar->AddComponent<engine::ui::Slider>();
  // The slider serves as a progress bar only, so the player must not be able to drag it.
  slider->SetInteractable(false);
  GameObject* fill = TemplateElement(e, "ClearRateFill", bar, Place::Fill());
  Passive(Sliced(ui_build::Plate(fill, kClearMark, sprites.pill), 12.f));
  // The slider drives the size of this rectangle, so the fill needs no layout beyond filling the
  // bar.
  slider->SetFillRect(fill->GetComponent<engine::ui::RectTransform>());
  // Sets the empty bar without telling any listener, since this is set-up and not a change of
  // value.
  slider->SetValueWithoutNotify(0.f);

  // Stands in the counter's area: measured from the button's centre, the lock covers 30 to 150 and
  // the counter -20 to 190. Shown together they would cover each other, so LevelButton is given
  // both objects.
  GameObject* lock = TemplateElement(e, "LockIcon", root, Place::At(0.5f, 0.5f, {90.f, 0.f}, {120.f, 120.f}));
  Passive(ui_build::Plate(lock, Color(1.f, 1.f, 1.f, 0.85f), sprites.lock));

  GameObject* badge = NewBadge(e, root, {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-14.f, -14.f}, {130.f, 56.f}});
  // A level button takes the badge as an IconNew component that needs its image set, whereas
  // StageButtonTemplate passes the bare badge object.
  auto* iconNew = badge->AddComponent<Veltrane::IconNew>();
  iconNew->SetImage(badge->GetComponent<engine::ui::Image>());

  GameObject* clear = TemplateElement(e, "ClearIcon", root, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {16.f, -16.f}, {72.f, 72.f}});
  Passive(ui_build::Plate(clear, kClearMark, sprites.check));

  // Added last, once each part it refers to exists. A part added to the layout above also needs
  // its setter here, or the component will not know of it.
  auto* lb = root->AddComponent<Veltrane::LevelButton>();
  lb->SetButton(button);
  lb->SetButtonImage(frame);
  lb->SetText(number);
  lb->SetNewIcon(iconNew);
  lb->SetClearIcon(clear);
  lb->SetRectTransform(root->GetComponent<engine::ui::RectTransform>());
  lb->SetInactiveColor(kLocked);
  lb->SetTapInactiveSE(MenuAssets::Of(e).clips().locked);
  lb->SetLockIconObject(lock);
  lb->SetClearCountText(clearCount);
  lb->SetStageCountText(stageCount);
  lb->SetClearRateSlider(slider);
  lb->SetClearCounterObject(counter);
  return root;
}

// Follows the same plan as LevelButtonTemplate, with a row of confetti marks and a par line in
// place of the counter. StageButton is given the lock as an image, where LevelButton takes the
// lock's object.
GameObject* StageButtonTemplate(engine::Engine& e) {
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  const ConfettiAssets& confetti = SceneAssets::Of(e).confetti();
  engine::ui::Image* frame = nullptr;
  GameObject* root = ListButtonRoot(e, "StageButton", kStageFrame, frame);

  auto* number = ui_build::Label(TemplateElement(e, "Number", root, Place::At(0.5f, 0.5f, {0.f, 30.f}, {300.f, 150.f})),
                                 "", 120, TextAnchor::MiddleCenter, kTitle);
  auto* lock = Passive(ui_build::Plate(TemplateElement(e, "LockIcon", root, Place::At(0.5f, 0.5f, {0.f, 0.f}, {120.f, 120.f})),
                                       Color(1.f, 1.f, 1.f, 0.85f), sprites.lock));
  GameObject* badge = NewBadge(e, root, {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-14.f, -14.f}, {130.f, 56.f}});
  GameObject* clear = TemplateElement(e, "ClearIcon", root, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {16.f, -16.f}, {72.f, 72.f}});
  Passive(ui_build::Plate(clear, kClearMark, sprites.check));

  GameObject* marks = TemplateElement(e, "ConfettiView", root, Place::At(0.5f, 0.f, {0.f, 52.f}, {300.f, 70.f}));
  // Each mark starts in the colour for confetti not yet won. Marks are 62 wide and stand 90 apart,
  // which leaves 28 between them, and the outer two end at 121, inside the row's half width of
  // 150.
  auto mark = [&](const char* name, float x, engine::TextureHandle sprite) {
    return Passive(ui_build::Plate(TemplateElement(e, name, marks, Place::At(0.5f, 0.5f, {x, 0.f}, {62.f, 62.f})),
                                   Veltrane::StageButton::kConfettiNotWonColor, sprite));
  };
  engine::ui::Image* heart = mark("HeartConfetti", -90.f, confetti.heart);
  engine::ui::Image* star = mark("StarConfetti", 0.f, confetti.star);
  engine::ui::Image* lightning = mark("LightningConfetti", 90.f, confetti.lightning);

  // Empty here: the text comes through the StageButton that receives this label below.
  auto* par = ui_build::Label(TemplateElement(e, "ParLabel", root, {{0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -14.f}, {250.f, 44.f}}),
                              "", 32, TextAnchor::MiddleCenter, Color(0.75f, 0.82f, 0.95f, 0.9f));

  auto* sb = root->AddComponent<Veltrane::StageButton>();
  sb->SetButtonImage(frame);
  sb->SetParText(par);
  sb->SetLockIconImage(lock);
  sb->SetConfettiViewObject(marks);
  // Heart, star, lightning: the arguments go by position, so keep the order in step with the marks
  // above.
  sb->SetConfettiIcons(heart, star, lightning);
  sb->SetText(number);
  sb->SetRectTransform(root->GetComponent<engine::ui::RectTransform>());
  sb->SetTapInactiveSE(MenuAssets::Of(e).clips().locked);
  sb->SetClearIcon(clear);
  sb->SetNewIcon(badge);
  sb->SetInactiveColor(kLocked);
  return root;
}

GameObject* ListContent(engine::Engine& e, const std::string& name, GameObject* parent) {
  GameObject* content = ui_build::Element(e, name, parent, Place::At(0.5f, 0.5f, {0.f, -90.f}, kListContent));
  auto* grid = content->AddComponent<Veltrane::GridLayout>();
  // Two columns of kListCell fill the width of kListContent exactly. A third would need 1440
  // units.
  grid->SetColumns(2);
  grid->SetCellSize(kListCell);
  return content;
}

// A labelled switch row of the settings window.
Veltrane::ToggleButton* SwitchRow(engine::Engine& e, const std::string& name, GameObject* window, float y,
                                  const std::string& caption) {
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  ui_build::Label(ui_build::Element(e, name + "Label", window, Place::At(0.5f, 0.5f, {-130.f, y}, {600.f, 110.f})),
                  caption, 58, TextAnchor::MiddleLeft, kSoftText);
  GameObject* track = ui_build::Element(e, name, window, Place::At(0.5f, 0.5f, {300.f, y}, {180.f, 84.f}));
  engine::ui::Image* back = ui_build::Plate(track, Color::White(), sprites.pill);
  // Each row gets a new material, so what the toggle sets on it stays with its own switch and does
  // not reach the others.
  back->SetMaterial(std::make_shared<engine::Material>(Shaders::UI()));
  auto* button = track->AddComponent<engine::ui::Button>();
  // The two marks carry no picture. They only give the toggle the places where the knob stands
  // when on and when off.
  GameObject* on = ui_build::Element(e, name + "OnMark", track, Place::At(0.5f, 0.5f, {48.f, 0.f}, {1.f, 1.f}));
  GameObject* off = ui_build::Element(e, name + "OffMark", track, Place::At(0.5f, 0.5f, {-48.f, 0.f}, {1.f, 1.f}));
  // At 48 from the centre a knob of 70 ends at 83, which leaves 7 to the track's end at 90; above
  // and below, (84 - 70) / 2 leaves 7 as well. Move the marks with it if either size changes. The
  // knob is built at the off mark whatever the saved setting is.
  GameObject* knob = ui_build::Element(e, name + "Knob", track, Place::At(0.5f, 0.5f, {-48.f, 0.f}, {70.f, 70.f}));
  engine::ui::Image* knobImage = Passive(ui_build::Plate(knob, Color::White(), SceneAssets::Of(e).sprites().disc));

  auto* toggle = track->AddComponent<Veltrane::ToggleButton>();
  // The toggle moves the knob and colours the track behind it. The track's plate is white so that
  // the on and off colours come out unchanged.
  toggle->SetToggleImage(knobImage);
  toggle->SetBackImage(back);
  toggle->SetOnColor(kSwitchOn);
  toggle->SetOffColor(kSwitchOff);
  toggle->SetOnRectTransform(on->GetComponent<engine::ui::RectTransform>());
  toggle->SetOffRectTransform(off->GetComponent<engine::ui::RectTransform>());
  // The switch flips before the window's handler (added at the window's
  // set-up) reads it.
  const engine::Ref<Veltrane::ToggleButton> target(toggle);
  button->onClick().AddListener([target] {
    if (Veltrane::ToggleButton* t = target.Get()) t->OnTapButton();
  });
  return toggle;
}

// --- panels ------------------------------------------------------------------

GameObject* TopPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  // The one panel that is not hidden when built, so it is what the player sees first.
  GameObject* top = ui_build::Element(e, "TopPanel", canvas, Place::Fill());
  ui_build::Label(ui_build::Element(e, "Title", top, Place::At(0.5f, 0.5f, {0.f, 460.f}, {1000.f, 220.f})),
                  "Glintmaze", 170, TextAnchor::MiddleCenter, kTitle);
  ui_build::Label(ui_build::Element(e, "Tagline", top, Place::At(0.5f, 0.5f, {0.f, 300.f}, {1000.f, 90.f})),
                  "Bend the beams. Light every target.", 50, TextAnchor::MiddleCenter, kSoftText);
  MenuButton(e, "PlayButton", top, Place::At(0.5f, 0.5f, {0.f, -140.f}, {580.f, 200.f}), "Play", 86, kPlay, menu,
             &MenuScene::OnTapShowLevelList);
  MenuButton(e, "SettingsButton", top, Place::At(0.5f, 0.5f, {0.f, -380.f}, {460.f, 150.f}), "Settings", 62, kQuiet,
             menu, &MenuScene::OnTapOpenSettingWindowButton);
  // Said where the player looks first: progress made now will be lost.
  if (!engine::PersistentData::Saving())
    ui_build::Label(ui_build::Element(e, "NoSavingNotice", top, Place::At(0.5f, 0.5f, {0.f, -540.f}, {1000.f, 80.f})),
                    kNoSavingNotice, 40, TextAnchor::MiddleCenter, kSoftText);
  // The debug window is for designers and testers only.
  if (Veltrane::Launch().debug)
    MenuButton(e, "DebugButton", top, {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {40.f, 40.f}, {240.f, 110.f}}, "Debug", 46,
               kDebugWindow, menu, &MenuScene::OnTapShowDebugWindow);
  return top;
}

Veltrane::LevelList* LevelListPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  GameObject* panel = ui_build::Element(e, "LevelList", canvas, Place::Fill());
  // Hidden from the start, to be opened through the menu's OnTapShowLevelList.
  panel->SetActive(false);
  ui_build::Label(ui_build::Element(e, "LevelListTitle", panel, Place::At(0.5f, 1.f, {0.f, -150.f}, {640.f, 140.f})),
                  "Levels", 96, TextAnchor::MiddleCenter, kTitle);
  BackButton(e, "LevelListBackButton", panel, Place::At(0.f, 1.f, {130.f, -150.f}, {130.f, 130.f}), menu,
             &MenuScene::OnTapHideLevelList);
  GameObject* content = ListContent(e, "LevelContent", panel);
  auto* list = panel->AddComponent<Veltrane::LevelList>();
  // The list works on the transform of the grid object, so the buttons it puts there are placed by
  // the GridLayout that ListContent added.
  list->SetContent(&content->transform());
  list->SetLevelButtonTemplate(LevelButtonTemplate(e));
  list->SetMenuSceneRef(menu);
  // Returned as the component, because BuildMenuScene still has to link it to the stage list,
  // which is built after it.
  return list;
}

Veltrane::StageList* StageListPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  GameObject* panel = ui_build::Element(e, "StageList", canvas, Place::Fill());
  panel->SetActive(false);
  ui_build::Label(ui_build::Element(e, "StageListTitle", panel, Place::At(0.5f, 1.f, {-80.f, -150.f}, {320.f, 140.f})),
                  "Level", 96, TextAnchor::MiddleRight, kTitle);
  // Plain for now: the picture comes from the number sprites given to the list below. Its 160 by
  // 120 is the size PaintNumber is asked for, so the digits are not stretched.
  auto* number = ui_build::Plate(
      ui_build::Element(e, "LevelNumber", panel, Place::At(0.5f, 1.f, {150.f, -150.f}, {160.f, 120.f})), kTitle);
  number->SetRaycastTarget(false);
  BackButton(e, "StageListBackButton", panel, Place::At(0.f, 1.f, {130.f, -150.f}, {130.f, 130.f}), menu,
             &MenuScene::OnTapHideStageList);
  GameObject* content = ListContent(e, "StageContent", panel);
  auto* list = panel->AddComponent<Veltrane::StageList>();
  const MenuSprites& sprites = MenuAssets::Of(e).sprites();
  list->SetContent(&content->transform());
  list->SetStageButtonTemplate(StageButtonTemplate(e));
  list->SetMenuSceneRef(menu);
  // The same handles are given as sprites and as textures. Entry 0 shows the number 1, so a
  // level's zero-based index picks its picture directly.
  list->SetNumberSprites(sprites.levelNumbers);
  list->SetNumberTextures(sprites.levelNumbers);
  list->SetLevelNumberImage(number);
  // A material of its own for the level number, shared with no other image of the menu.
  list->SetLevelNumberMaterial(std::make_shared<engine::Material>(Shaders::UI()));
  return list;
}

Veltrane::SettingWindow* SettingsPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  // The six switch rows step down by 150 from 470 to -280, and the three link buttons by 140 from
  // -425 to -705. The last button is 120 tall and ends at -765, only 15 above the window's lower
  // edge at -780, so another row means moving the others or making the window taller.
  GameObject* window = Window(e, "SettingWindow", canvas, {960.f, 1560.f}, kWindow, "Settings");
  window->SetActive(false);
  BackButton(e, "SettingWindowCloseButton", window, Place::At(0.f, 1.f, {110.f, -110.f}, {120.f, 120.f}), menu,
             &MenuScene::OnTapCloseSettingWindowButton);
  auto* settings = window->AddComponent<Veltrane::SettingWindow>();
  // Each row is made and handed over in one step. Its name is also the prefix of the names of its
  // label, marks and knob, so it has to differ from row to row.
  settings->SetBGMButton(SwitchRow(e, "BGMToggle", window, 470.f, "Music"));
  settings->SetSEButton(SwitchRow(e, "SEToggle", window, 320.f, "Sound effects"));
  settings->SetCameraXReverseButton(SwitchRow(e, "CameraXReverseToggle", window, 170.f, "Reverse camera X"));
  settings->SetCameraYReverseButton(SwitchRow(e, "CameraYReverseToggle", window, 20.f, "Reverse camera Y"));
  settings->SetVibrationButton(SwitchRow(e, "VibrationToggle", window, -130.f, "Vibration"));
  settings->SetMenuSceneRef(menu);
  settings->SetToggleButtonSE(MenuAssets::Of(e).clips().toggle);
  // Beam colours a colour-blind player can tell apart: kept in the game's
  // own settings file, not in the save records.
  settings->SetColourBlindButton(SwitchRow(e, "PaletteToggle", window, -280.f, "Colour-blind colours"));
  MenuButton(e, "CreditButton", window, Place::At(0.5f, 0.5f, {0.f, -425.f}, {720.f, 120.f}), "Credits", 58, kQuiet,
             menu, &MenuScene::OnTapOpenCreditButton);
  MenuButton(e, "PrivacyPolicyButton", window, Place::At(0.5f, 0.5f, {0.f, -565.f}, {720.f, 120.f}), "Privacy Policy",
             58, kQuiet, menu, &MenuScene::OnTapOpenPrivacyPolicyButton);
  MenuButton(e, "TermsOfServiceButton", window, Place::At(0.5f, 0.5f, {0.f, -705.f}, {720.f, 120.f}),
             "Terms of Service", 58, kQuiet, menu, &MenuScene::OnTapOpenTermsOfService);
  return settings;
}

GameObject* CreditsPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  GameObject* window = Window(e, "Credits", canvas, {960.f, 1560.f}, kWindow, "Credits");
  window->SetActive(false);
  BackButton(e, "CreditCloseButton", window, Place::At(0.f, 1.f, {110.f, -110.f}, {120.f, 120.f}), menu,
             &MenuScene::OnTapCloseCreditButton);
  struct Line {
    const char* text;
    int size;
    Color color;
  };
  // Drawn from top to bottom in this order. The size sets both the text and the height of the
  // line, so the list can change without any positions being edited.
  const Line lines[] = {
      {"Glintmaze", 70, kTitle},
      {"Design, code, stages, pictures and sound", 40, kSoftText},
      {"by the Glintmaze team", 40, kSoftText},
      {"", 30, kSoftText},
      {"Fonts", 56, kTitle},
      {"DejaVu Sans - DejaVu Fonts License", 40, kSoftText},
      {"IPAGothic - IPA Font License Agreement v1.0", 40, kSoftText},
      {"", 30, kSoftText},
      {"Libraries", 56, kTitle},
      {"SDL2 - zlib License", 40, kSoftText},
      {"glm - MIT License", 40, kSoftText},
      {"zlib - zlib License", 40, kSoftText},
      {"Mbed TLS - Apache License 2.0", 40, kSoftText},
      {"nlohmann-json - MIT License", 40, kSoftText},
      {"stb - MIT License / public domain", 40, kSoftText},
  };
  // The upper edge of the next line. A line's height is 1.45 times its text size and its label is
  // centred half of that lower: the first, of size 70, takes 101.5, is centred at 449.25 and
  // leaves y at 398.5. The present lines end near -431, about 349 above the window's lower edge,
  // which is room for six more of size 40.
  float y = 500.f;
  int index = 0;
  for (const Line& line : lines) {
    const float height = static_cast<float>(line.size) * 1.45f;
    ui_build::Label(ui_build::Element(e, "CreditLine" + std::to_string(index++), window,
                                      Place::At(0.5f, 0.5f, {0.f, y - height * 0.5f}, {880.f, height})),
                    line.text, line.size, TextAnchor::MiddleCenter, line.color);
    y -= height;
  }
  return window;
}

GameObject* DebugPanel(engine::Engine& e, GameObject* canvas, MenuScene* menu) {
  // Built on each run, whatever the launch options say, so the menu is given a window object in
  // every case. Only the button in TopPanel that opens it depends on the debug option.
  GameObject* window = Window(e, "DebugWindow", canvas, {900.f, 980.f}, kDebugWindow, "Debug");
  window->SetActive(false);
  // One row makes one button. The operations must be MenuScene methods without arguments, since
  // that is all MenuOp can hold.
  const struct {
    const char* name;
    const char* caption;
    MenuOp op;
  } buttons[] = {{"DebugResetStageLockButton", "Reset stage lock", &MenuScene::OnTapDebugResetStageLock},
                 {"DebugUnlockAllStageButton", "Unlock all stages", &MenuScene::OnTapDebugUnlockAllStage},
                 {"DebugResetStagePlayButton", "Reset stage play", &MenuScene::OnTapDebugResetStagePlay},
                 {"DebugCloseButton", "Close", &MenuScene::OnTapHideDebugWindow}};
  // Four buttons at 170, 0, -170 and -340. The last ends at -405, inside the half height of 490,
  // but a fifth at -510 would fall out of the window.
  float y = 170.f;
  for (const auto& b : buttons) {
    MenuButton(e, b.name, window, Place::At(0.5f, 0.5f, {0.f, y}, {700.f, 130.f}), b.caption, 54, kQuiet, menu, b.op);
    y -= 170.f;
  }
  return window;
}

}  // namespace

// --- assets ------------------------------------------------------------------

void MenuAssets::Build(engine::Engine& e) {
  // Has to be a named object: it measures until the end of the function, while an unnamed one
  // would be gone at the end of this line.
  const engine::startup::Scope timed("menu assets");
  m_clips.bgm = MenuMusic();
  // Going forward rises from 660 to 990 and going back falls from 880 to 560, so the two can be
  // told apart by ear.
  m_clips.next = engine::AudioClip::Sweep("MenuNext", 660.f, 990.f, 0.11f, 0.18f, {0.003f, 0.06f});
  m_clips.prev = engine::AudioClip::Sweep("MenuPrev", 880.f, 560.f, 0.11f, 0.18f, {0.003f, 0.06f});
  m_clips.toggle = engine::AudioClip::Tone("MenuToggle", 1320.f, 0.05f, 0.16f, {0.001f, 0.04f});
  m_clips.locked = LockedThud();

  auto& lib = e.Get<engine::TextureLibrary>();
  m_sprites.roundRect = paint::Coverage(lib, "MenuRoundRect", 64, 64, [](float x, float y) { return InRoundRect(x, y, 1.f, 0.5f); });
  // A rounded square with a smaller one cut out of it. The inner side and the inner radius are
  // both less by 0.14, so the corners share their centres and the rim is equally thick all the way
  // round.
  m_sprites.frame = paint::Coverage(lib, "MenuFrame", 96, 96, [](float x, float y) {
    return InRoundRect(x, y, 1.f, 0.5f) && !InRoundRect(x, y, 0.86f, 0.36f);
  });
  m_sprites.pill = paint::Coverage(lib, "MenuPill", 128, 64, [](float x, float y) {
    // The picture is twice as wide as it is high, so a step in x covers twice the pixels of the
    // same step in y. Doubling dx makes up for that and the ends come out as true half circles. At
    // (0.9, 0.5) dx is 0.8 and 0.64 + 0.25 = 0.89 is inside; at (0.9, 0.7) the sum is 1.13,
    // outside.
    const float dx = std::max(std::abs(x) - 0.5f, 0.f) * 2.f;
    return dx * dx + y * y <= 1.f;
  });
  m_sprites.lock = paint::Coverage(lib, "MenuLock", 64, 64, [](float x, float y) {
    const bool body = std::abs(x) <= 0.62f && y >= -0.9f && y <= 0.1f;
    // Measured from the middle of the body's upper edge at y = 0.1, so the half ring of the
    // shackle rises straight out of the body.
    const float r = std::hypot(x, y - 0.1f);
    const bool shackle = y >= 0.1f && r >= 0.3f && r <= 0.48f;
    // A round hole with a slot running down from its centre. It is cut from the body only.
    const bool keyhole = std::hypot(x, y + 0.3f) <= 0.13f || (std::abs(x) <= 0.05f && y <= -0.3f && y >= -0.62f);
    return (body && !keyhole) || shackle;
  });
  m_sprites.check = paint::Coverage(lib, "MenuCheck", 64, 64, [](float x, float y) {
    // Static, so the outline is made once and not again for each sampled point. The points run
    // round the shape in order; inserting one out of turn would make the outline cross itself.
    static const std::vector<Vector2> tick{{-0.8f, 0.05f}, {-0.5f, 0.35f}, {-0.18f, 0.02f},
                                           {0.52f, 0.75f}, {0.82f, 0.45f}, {-0.18f, -0.6f}};
    return paint::InPolygon(tick, x, y);
  });
  // Emptied first, so a repeated build does not append a second set and shift the entries. The
  // number n ends up at index n - 1.
  m_sprites.levelNumbers.clear();
  for (int n = 1; n <= MenuScene::kLevelCount(); ++n)
    m_sprites.levelNumbers.push_back(PaintNumber(lib, "MenuLevelNumber" + std::to_string(n), 160, 120, n));
}

// --- settings file -----------------------------------------------------------

std::string LoadWebHost(const std::string& assetsDir) {
  // Each failure ends the same way: a warning in the log and an empty result. An unreadable file,
  // bad JSON, a root that is not a record and a webHost that is missing or not a string all leave
  // the menu to be built without a host.
  const std::filesystem::path file = std::filesystem::path(assetsDir) / "Resources" / "Settings" / "web.json";
  std::string text, why;
  Veltrane::json_io::Node root;
  // Parsing is tried only when the reading worked, so why holds the reason from whichever step
  // failed first.
  if (!Veltrane::json_io::ReadTextFile(file, text, why) || !Veltrane::json_io::Parse(text, root, why)) {
    Veltrane::DebugLog::WarningLog("Warning - MenuScene::LoadWebHost() - " + file.string() + ": " + why + "...");
    return {};
  }
  // The type of the root is checked before Find, as valid JSON may also be a list or a single
  // value with no named fields.
  const Veltrane::json_io::Node* host = root.type == Veltrane::json_io::Node::Type::Record ? root.Find("webHost") : nullptr;
  if (!host || host->type != Veltrane::json_io::Node::Type::String) {
    Veltrane::DebugLog::WarningLog("Warning - MenuScene::LoadWebHost() - " + file.string() +
                                   ": webHost is not a string...");
    return {};
  }
  // All trailing slashes are dropped, so "name//" becomes "name". A value made of slashes alone
  // comes out empty, the same as a failure but without a warning.
  std::string value = host->text;
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

// --- the scene ---------------------------------------------------------------

void BuildMenuScene(engine::Engine& e) {
  // Builds from the back to the front: sky, camera and backdrop, then the scene object, then the
  // canvas with its panels. The settings are passed to the scene last, when everything they point
  // at exists.
  GameAssets& assets = GameAssets::Of(e);
  const MenuClips& clips = MenuAssets::Of(e).clips();

  Veltrane::FadeObject* fade = ui_build::FadeScreen(e);

  // The sky, seen through the scene's camera, behind the whole menu.
  e.Get<engine::RenderSettings>().skybox = assets.materials().Sky(kSkyTint);
  GameObject* cameraObj = e.CreateGameObject("Main Camera");
  cameraObj->SetTag("MainCamera");
  auto* camera = cameraObj->AddComponent<engine::Camera>();
  camera->SetFieldOfView(60.f);
  camera->SetNearClipPlane(0.3f);
  camera->SetFarClipPlane(200.f);
  // Slightly from above and aside, so the wires behind the menu read as a
  // lattice in space rather than a flat grid.
  cameraObj->transform().SetPosition({7.f, 6.f, -19.f});
  // Has to follow SetPosition, since the direction is worked out from where the camera stands. The
  // camera is about 21 units from the centre it looks at, well between the clip planes at 0.3 and
  // 200.
  cameraObj->transform().LookAt({0.f, 0.f, 0.f});

  // The backdrop (colour cycle, orb, streaking wires) before the canvas, so
  // the whole UI draws over it.
  BuildAmbient(e, kSkyTint);

  GameObject* sceneObj = e.CreateGameObject("MenuScene");
  // Created before the panels because their buttons need it for binding. Until the setters below
  // have run it has no panels, sounds or stage table.
  auto* menu = sceneObj->AddComponent<MenuScene>();

  GameObject* canvas = ui_build::ScreenCanvas(e, "Canvas")->gameObject();
  GameObject* top = TopPanel(e, canvas, menu);
  Veltrane::LevelList* levelList = LevelListPanel(e, canvas, menu);
  Veltrane::StageList* stageList = StageListPanel(e, canvas, menu);
  // Linked here, as the level list is built before the stage list exists.
  levelList->SetStageList(stageList);
  Veltrane::SettingWindow* settings = SettingsPanel(e, canvas, menu);
  GameObject* credits = CreditsPanel(e, canvas, menu);
  GameObject* debug = DebugPanel(e, canvas, menu);

  menu->SetFadeObject(fade);
  menu->SetFadeInTime(kMenuFadeTime);
  menu->SetFadeOutTime(kMenuFadeTime);
  // The audio source is on the scene's own object and not on a panel, so hiding a panel does not
  // touch it.
  menu->SetAudioSource(sceneObj->AddComponent<engine::AudioSource>());
  menu->SetTopObject(top);
  // The menu gets the two lists as plain objects but the settings window as its component. The
  // components stay reachable through the objects.
  menu->SetLevelList(levelList->gameObject());
  menu->SetStageList(stageList->gameObject());
  // The stage table comes from GameAssets, not from the menu's own assets.
  menu->SetStageDataTable(assets.stageTable());
  menu->SetNextSE(clips.next);
  menu->SetPrevSE(clips.prev);
  menu->SetDebugWindow(debug);
  menu->SetBGM(clips.bgm);
  menu->SetSettingWindow(settings);
  menu->SetCreditObject(credits);
  // May be empty when the settings file could not be used; LoadWebHost has then logged the reason.
  menu->SetWebHost(LoadWebHost(Veltrane::AssetsDirectory().string()));

  // Placed on the same object as the scene, so the two exist together. The handler still goes
  // through a Ref, as the buttons do, and drops the key press when the scene is no longer found.
  auto* back = sceneObj->AddComponent<Veltrane::BackKeyListener>();
  back->SetScene(menu);
  const engine::Ref<MenuScene> target(menu);
  back->onBack().AddListener([target] {
    if (MenuScene* m = target.Get()) m->OnBackKey();
  });
}

void AddGameSceneBackKey(engine::Engine& /*engine*/, Veltrane::GameScene* scene) {
  // A null scene is allowed and leaves everything as it was.
  if (!scene) return;
  // Call it once for a scene: each call adds another listener, and one press of the key would then
  // run the handler more than once.
  auto* back = scene->gameObject()->AddComponent<Veltrane::BackKeyListener>();
  back->SetScene(scene);
  const engine::Ref<Veltrane::GameScene> target(scene);
  back->onBack().AddListener([target] {
    // Back runs the home button's own operation, so both ways out of a stage share one path and a
    // change there affects both.
    if (Veltrane::GameScene* s = target.Get()) s->OnTapHomeButton(false);
  });
}

}  // namespace content
