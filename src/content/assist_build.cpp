/*
 * Builds the play aids of a game scene: glyph badges and beam patterns that tell the laser colours
 * apart without hue, the colour-blind palette, and the undo, hint and result texts of the HUD.
 * AssistAssets::Build makes the shared part, adding to the object templates and keeping a copy of
 * the default colours. BuildAssist then makes one scene's manager and its UI, and finishes by
 * applying the palette the player chose. A later palette change comes in through the registered
 * applier and rewrites the shared colour table, the templates, the launchers already built and the
 * scene's counter and result image. BuildParLabel stands apart and adds a caption to a parent
 * element.
 */
#include "content/assist_build.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/game_scene.h"
#include "content/paint.h"
#include "content/scene_assets.h"
#include "content/shaders.h"
#include "content/templates.h"
#include "content/ui_build.h"
#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/assist/assist_manager.h"
#include "game/assist/assist_records.h"
#include "game/assist/glyph_badge.h"
#include "game/assist/stage_hints.h"
#include "game/gimmicks/laser.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/hud/object_tap_icon.h"
#include "game/scene/game_result.h"
#include "game/stage/stage_data.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Veltrane::BeamGlyph;
using Veltrane::LaserTypes;
using ui_build::Place;

// The launcher's glyph is near white and the target's near black; AddBadge gives each to its
// badge's material.
constexpr Color kLauncherGlyph{0.95f, 0.97f, 1.f, 1.f};
constexpr Color kTargetGlyph{0.05f, 0.05f, 0.08f, 1.f};
constexpr Color kButtonPlate{0.2f, 0.24f, 0.34f, 0.9f};
constexpr Color kMarkerColor{1.f, 0.92f, 0.3f, 0.85f};

// The glyphs' sprites (and the marker's) are drawn in [-0.5, 0.5], as
// their meshes are.
constexpr float kGlyphHalfSpan = 0.5f;

// The six glyph outlines in [-0.5, 0.5], anticlockwise, each star-shaped
// about the centre so a fan from the centre fills it.
std::vector<Vector2> GlyphOutline(BeamGlyph glyph) {
  // The circle is 24 points, 15 degrees apart. The cross is concave, but its inner corners at 0.15
  // are still in plain view of the centre, which is what the fan needs. A value outside the six
  // leaves the outline empty, and GlyphMesh then makes a lone centre vertex with no triangles.
  std::vector<Vector2> p;
  switch (glyph) {
    case BeamGlyph::CIRCLE:
      for (int k = 0; k < 24; ++k) {
        const float a = static_cast<float>(k) * (2.f * 3.14159265f / 24.f);
        p.emplace_back(0.45f * std::cos(a), 0.45f * std::sin(a));
      }
      break;
    case BeamGlyph::TRIANGLE: p = {{0.f, 0.48f}, {-0.46f, -0.34f}, {0.46f, -0.34f}}; break;
    case BeamGlyph::SQUARE: p = {{-0.38f, -0.38f}, {0.38f, -0.38f}, {0.38f, 0.38f}, {-0.38f, 0.38f}}; break;
    case BeamGlyph::DIAMOND: p = {{0.f, -0.5f}, {0.4f, 0.f}, {0.f, 0.5f}, {-0.4f, 0.f}}; break;
    case BeamGlyph::STAR: p = paint::StarPoints(0.5f, 0.21f); break;
    case BeamGlyph::CROSS:
      p = {{-0.15f, -0.48f}, {0.15f, -0.48f}, {0.15f, -0.15f}, {0.48f, -0.15f}, {0.48f, 0.15f}, {0.15f, 0.15f},
           {0.15f, 0.48f},   {-0.15f, 0.48f}, {-0.15f, 0.15f}, {-0.48f, 0.15f}, {-0.48f, -0.15f}, {-0.15f, -0.15f}};
      break;
  }
  return p;
}

// A flat shape in the xy plane facing -z, like the built-in quad.
engine::Mesh GlyphMesh(const std::vector<Vector2>& outline) {
  // Vertex 0 is the centre and the outline follows as vertices 1 to n. Texture coordinates are the
  // position moved by 0.5, so an outline within [-0.5, 0.5] lands within [0, 1].
  engine::Mesh m;
  const Vector3 normal(0.f, 0.f, -1.f);
  m.vertices.push_back({Vector3(0.f), normal, Vector2(0.5f)});
  for (const Vector2& v : outline) m.vertices.push_back({Vector3(v, 0.f), normal, v + Vector2(0.5f)});
  const auto n = static_cast<uint32_t>(outline.size());
  // The modulo closes the fan: with four points, i = 3 gives the triangle 0, 1, 4, which joins the
  // last point back to the first.
  for (uint32_t i = 0; i < n; ++i) {
    // Centre, next, this: winds towards -z for an anticlockwise outline.
    m.indices.insert(m.indices.end(), {0u, 1u + (i + 1) % n, 1u + i});
  }
  return m;
}

// Build adds these to a prefix to name the glyph's mesh and sprite, so each glyph needs a name of
// its own.
const char* GlyphName(BeamGlyph g) {
  switch (g) {
    case BeamGlyph::CIRCLE: return "Circle";
    case BeamGlyph::TRIANGLE: return "Triangle";
    case BeamGlyph::SQUARE: return "Square";
    case BeamGlyph::DIAMOND: return "Diamond";
    case BeamGlyph::STAR: return "Star";
    case BeamGlyph::CROSS: return "Cross";
  }
  return "Circle";
}

// Hangs a glyph under an object template, which may be null and is then passed over. The child is
// on the ignore-raycast layer so that it does not get in the way of taps on the object itself. Its
// renderer starts disabled with the first glyph's mesh as a placeholder, and the GlyphBadge is
// handed the renderer and the whole set of meshes to choose from.
void AddBadge(engine::Engine& e, GameObject* tpl, const AssistAssets& assets, const Color& color, float offset,
              float size) {
  if (!tpl) return;
  GameObject* go = e.CreateTemplate("Glyph", &tpl->transform());
  go->SetLayer(engine::kIgnoreRaycastLayer);
  go->transform().SetLocalScale(Vector3(size));
  // Unlit and without a glow colour, so the launcher's pulse leaves it be.
  auto* renderer = go->AddComponent<engine::MeshRenderer>(
      "", GameAssets::Of(e).materials().Particle(color));
  renderer->SetMeshId(assets.glyphMeshes()[0]);
  renderer->SetEnabled(false);
  auto* badge = go->AddComponent<Veltrane::GlyphBadge>();
  badge->SetRenderer(renderer);
  badge->SetMeshIds(assets.glyphMeshes());
  badge->SetOffset(offset);
}

// A beam's core burns nearer white than its ribbon, as the library makes it.
Color BeamCore(const Color& c) {
  // Goes 0.6 of the way to white, so a channel of 0.25 becomes 0.7. The alpha is put back
  // afterwards because the blend would otherwise pull it towards white's as well.
  Color core = engine::Lerp(c, Color::White(), 0.6f);
  core.a = c.a;
  return core;
}

// The table has named fields for each colour rather than an array, so the type has to be mapped by
// hand. The brighter colour is passed first; a type outside the six changes nothing.
void SetPair(Veltrane::EnergyBoxColorTable& t, LaserTypes::LASER_TYPE type, const Color& max, const Color& min) {
  switch (type) {
    case LaserTypes::RED: t.redMaxEmissiveColor = max, t.redMinEmissiveColor = min; break;
    case LaserTypes::BLUE: t.blueMaxEmissiveColor = max, t.blueMinEmissiveColor = min; break;
    case LaserTypes::GREEN: t.greenMaxEmissiveColor = max, t.greenMinEmissiveColor = min; break;
    case LaserTypes::YELLOW: t.yellowMaxEmissiveColor = max, t.yellowMinEmissiveColor = min; break;
    case LaserTypes::ORANGE: t.orangeMaxEmissiveColor = max, t.orangeMinEmissiveColor = min; break;
    case LaserTypes::PURPLE: t.purpleMaxEmissiveColor = max, t.purpleMinEmissiveColor = min; break;
  }
}

// Writes into the shared material itself instead of replacing it, so every line that uses that
// material changes with it. This is why each colour needs its own material: with a shared one, the
// last colour written would win.
void RecolourBeam(engine::LineRenderer* line, const Color& c) {
  if (!line) return;
  line->SetColor(c);
  if (engine::Material* m = line->sharedMaterial().get()) {
    m->SetColor("_Color", c);
    m->SetColor("_EmissiveColor", BeamCore(c));
  }
}

// Unlike a beam, a spark is given the library's material for the new colour, and the material it
// had is left as it was.
void RecolourSpark(engine::ParticleSystem* ps, MaterialLibrary& mats, const Color& c) {
  if (!ps) return;
  ps->settings().startColor = c;
  ps->SetSharedMaterial(mats.Particle(c));
}

// The colours of the counter icons and the result image: the palette's,
// or the defaults these behaviours start with.
// The result panel is hidden during play, so it is found through the aids.
void ApplySceneColours(const Veltrane::AssistManager* assist, bool colourBlind) {
  // The lists below are filled by position but read by LASER_TYPE, so their order has to match the
  // enum.
  std::array<Color, Veltrane::kLaserColourCount> c = Veltrane::ColourBlindSafeColours();
  const Color yellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  if (!assist) return;
  if (auto* counter = assist->focusCounter()) {
    if (!colourBlind) c = {Color(1.f, 0.f, 0.f, 1.f), Color(0.f, 0.f, 1.f, 1.f), Color(0.f, 1.f, 0.f, 1.f), yellow,
                           yellow, Color(1.f, 0.f, 0.f, 1.f)};
    counter->SetRed(c[LaserTypes::RED]);
    counter->SetBlue(c[LaserTypes::BLUE]);
    counter->SetGreen(c[LaserTypes::GREEN]);
    counter->SetYellow(c[LaserTypes::YELLOW]);
    counter->SetOrange(c[LaserTypes::ORANGE]);
    counter->SetPurple(c[LaserTypes::PURPLE]);
  }
  if (auto* result = assist->result()) {
    // Starts again from the safe colours because the counter's branch may have overwritten the
    // array. The defaults differ too: here orange and purple are white, while the counter shows
    // them as yellow and red.
    c = Veltrane::ColourBlindSafeColours();
    if (!colourBlind) c = {Color(1.f, 0.f, 0.f, 1.f), Color(0.f, 0.f, 1.f, 1.f), Color(0.f, 1.f, 0.f, 1.f), yellow,
                           Color::White(), Color::White()};
    result->SetCompleteImageColors(c[LaserTypes::RED], c[LaserTypes::BLUE], c[LaserTypes::GREEN],
                                   c[LaserTypes::YELLOW], c[LaserTypes::ORANGE], c[LaserTypes::PURPLE]);
  }
}

// Declared ahead because ApplyPalette calls it before its definition. The unnamed namespace
// further down is the same one as this, so both name one function.
void ApplyAssetPalette(engine::Engine& e, bool colourBlind);

// The registered applier receives just the flag, so the engine is looked up here; without a
// current engine the call does nothing.
void ApplyCurrentPalette(bool colourBlind) {
  if (engine::Engine* e = engine::Engine::Current()) ApplyPalette(*e, colourBlind);
}

}  // namespace

// The default colours are copied before the applier is registered at the end. ApplyAssetPalette
// overwrites the game's table in place, so this copy is what lets the player switch back.
void AssistAssets::Build(engine::Engine& e) {
  GameAssets& game = GameAssets::Of(e);
  m_defaultColors = *game.colorTable();
  auto& meshes = e.Get<engine::MeshLibrary>();
  auto& sprites = e.Get<engine::TextureLibrary>();
  // The glyph number is the laser colour's number, so entry g of both arrays belongs to colour g.
  // Mesh and sprite come from one outline, which keeps the badge in the world and the icon in the
  // UI the same shape.
  for (int g = 0; g < Veltrane::kLaserColourCount; ++g) {
    const auto glyph = static_cast<BeamGlyph>(g);
    const std::vector<Vector2> outline = GlyphOutline(glyph);
    m_glyphMeshes[static_cast<size_t>(g)] = meshes.Add(std::string("glyph") + GlyphName(glyph), GlyphMesh(outline));
    m_glyphSprites[static_cast<size_t>(g)] =
        paint::Coverage(sprites, std::string("Glyph") + GlyphName(glyph), 64, 64,
                        [outline](float x, float y) { return paint::InPolygon(outline, x, y); }, kGlyphHalfSpan);
  }
  // A ring round the object to tap.
  m_marker = paint::Coverage(
      sprites, "HintMarker", 96, 96,
      [](float x, float y) {
        // At the 150-unit size BuildAssist gives the marker, the ring lies between 54 and 72 units
        // from its centre, leaving the object visible through the middle.
        const float r = std::sqrt(x * x + y * y);
        return r > 0.36f && r < 0.48f;
      },
      kGlyphHalfSpan);

  // Has to come after the loop above, since AddBadge reads the finished mesh ids.
  AddBadge(e, game.ObjectTemplate(Veltrane::LASER_LAUNCHER), *this, kLauncherGlyph, 0.85f, 0.55f);
  AddBadge(e, game.ObjectTemplate(Veltrane::FOCUS), *this, kTargetGlyph, 0.62f, 0.45f);

  // Each colour's beams get a material of their own carrying its pattern;
  // colours that happen to be equal must not share one.
  const auto& beams = game.objectTable()->LaserTemplates;
  for (size_t t = 0; t < beams.size(); ++t) {
    GameObject* tpl = beams[t].Get();
    auto* line = tpl ? tpl->GetComponent<engine::LineRenderer>() : nullptr;
    // A table entry may be empty, or its template may have no line or material; such a colour
    // simply goes without a pattern.
    if (!line || !line->sharedMaterial()) continue;
    // The copy keeps the shader and colours of the original and differs in its pattern. Beams of
    // one colour still share it, which RecolourBeam relies on.
    auto own = std::make_shared<engine::Material>(*line->sharedMaterial());
    own->SetVector("_Pattern", Veltrane::BeamPatternFor(static_cast<LaserTypes::LASER_TYPE>(t)));
    line->SetSharedMaterial(std::move(own));
  }
  Veltrane::SetPaletteApplier(&ApplyCurrentPalette);
}

// A scene without an AssistManager still gets the new table and templates; ApplySceneColours
// returns at once on null.
void ApplyPalette(engine::Engine& e, bool colourBlind) {
  ApplyAssetPalette(e, colourBlind);
  ApplySceneColours(e.FindObjectOfType<Veltrane::AssistManager>(), colourBlind);
}

namespace {

// Recolours in three steps: the table, the templates for objects yet to come, then the launchers
// already in the scene.
void ApplyAssetPalette(engine::Engine& e, bool colourBlind) {
  const AssistAssets& assets = AssistAssets::Of(e);
  GameAssets& game = GameAssets::Of(e);
  Veltrane::EnergyBoxColorTable& table = *game.colorTable();
  // Each call starts from the defaults, so the result depends on the flag alone and not on the
  // palette that was there before.
  table = assets.defaultColors();
  if (colourBlind)
    for (int t = LaserTypes::RED; t <= LaserTypes::PURPLE; ++t) {
      const auto type = static_cast<LaserTypes::LASER_TYPE>(t);
      SetPair(table, type, Veltrane::ColourBlindSafeColours()[static_cast<size_t>(t)],
              Veltrane::ColourBlindSafeMinColour(type));
    }
  const auto& beams = game.objectTable()->LaserTemplates;
  const auto& sparks = game.objectTable()->LaserHitSparkTemplates;
  for (int t = LaserTypes::RED; t <= LaserTypes::PURPLE; ++t) {
    // Reads the colour back from the table just written, so both palettes take the same path from
    // here on.
    const Color c = LaserColor(table, static_cast<LaserTypes::LASER_TYPE>(t));
    const auto i = static_cast<size_t>(t);
    // The template tables may be shorter than the list of colours or have empty entries, hence
    // both checks.
    if (i < beams.size() && beams[i].Get()) RecolourBeam(beams[i].Get()->GetComponent<engine::LineRenderer>(), c);
    if (i < sparks.size() && sparks[i].Get())
      RecolourSpark(sparks[i].Get()->GetComponent<engine::ParticleSystem>(), game.materials(), c);
  }
  // What is already built shares the beam materials; the line colours and
  // the sparks are its own.
  for (const auto& o : e.objects()) {
    // Destroyed objects can still be in the engine's list.
    if (o->IsDestroyed()) continue;
    auto* launcher = o->GetComponent<Veltrane::LaserLauncher>();
    if (!launcher) continue;
    const Color c = LaserColor(table, launcher->LaserType());
    for (const auto& seg : launcher->Lasers())
      if (Veltrane::Laser* l = seg.Get()) RecolourBeam(l->gameObject()->GetComponent<engine::LineRenderer>(), c);
    for (const auto& spark : launcher->LaserHitSparkObjects())
      if (GameObject* s = spark.Get()) RecolourSpark(s->GetComponent<engine::ParticleSystem>(), game.materials(), c);
  }
}

}  // namespace

// The HUD canvas and the result root are optional, and the parts that belong to them are skipped
// when null. The counter and the result must be set before the palette is applied at the end,
// because ApplySceneColours reaches them through the manager.
Veltrane::AssistManager* BuildAssist(engine::Engine& e, const AssistSceneParts& parts) {
  const AssistAssets& assets = AssistAssets::Of(e);
  auto* assist = e.CreateGameObject("AssistManager")->AddComponent<Veltrane::AssistManager>();
  assist->SetStageManager(parts.stageManager);
  assist->SetGameManager(parts.gameManager);
  assist->SetFocusCountUIController(parts.focusCounter);
  assist->SetResult(parts.result);
  assist->SetTutorialManager(parts.tutorial);
  assist->SetGlyphSprites(assets.glyphSprites());

  if (GameObject* canvas = parts.hudCanvas) {
    // The marker sits on the canvas itself: it places itself in the
    // canvas's own coordinates.
    GameObject* marker = ui_build::Element(e, "HintMarker", canvas, Place::At(0.5f, 0.5f, {0.f, 0.f}, {150.f, 150.f}));
    // Not a raycast target, because the marker lies right over the object the player is meant to
    // tap.
    ui_build::Plate(marker, kMarkerColor, assets.markerSprite())->SetRaycastTarget(false);
    auto* icon = marker->AddComponent<Veltrane::ObjectTapIcon>();
    icon->SetRectTransform(marker->GetComponent<engine::ui::RectTransform>());
    marker->SetActive(false);
    assist->SetHintMarker(icon);

    // In the top right corner, beside the counter: the stages keep clear
    // of the header's band, so the buttons never cover what is tapped.
    const engine::Ref<Veltrane::AssistManager> target(assist);
    // Anchored and pivoted at the top right corner. Undo starts 16 units down and is 100 high, so
    // it ends at 116; Hint starts at 126, which leaves a gap of 10.
    const auto corner = [](float y) {
      return Place{{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-20.f, y}, {160.f, 100.f}};
    };
    engine::ui::Button* undo = ui_build::CaptionButton(e, "UndoButton", canvas, corner(-16.f), "Undo", kButtonPlate);
    // The listener holds a Ref instead of a raw pointer, so a click after the manager is gone does
    // nothing.
    undo->onClick().AddListener([target] {
      if (Veltrane::AssistManager* a = target.Get()) a->Undo();
    });
    engine::ui::Button* hint = ui_build::CaptionButton(e, "HintButton", canvas, corner(-126.f), "Hint", kButtonPlate);
    hint->onClick().AddListener([target] {
      if (Veltrane::AssistManager* a = target.Get()) a->Hint();
    });
    assist->SetUndoButton(undo);
    assist->SetHintButton(hint);
    engine::ui::Text* message = ui_build::Label(
        ui_build::Element(e, "AssistMessage", canvas, Place::At(0.5f, 0.f, {0.f, 230.f}, {900.f, 70.f})), "", 44,
        engine::ui::TextAnchor::MiddleCenter);
    message->SetRaycastTarget(false);
    assist->SetMessageText(message);
  }
  if (GameObject* root = parts.resultRoot)
    assist->SetResultText(ui_build::Label(
        ui_build::Element(e, "ResultTaps", root, Place::At(0.5f, 0.5f, {0.f, 110.f}, {860.f, 90.f})), "", 60,
        engine::ui::TextAnchor::MiddleCenter));

  // The default palette rewrites the colours they already have, so this
  // is only a change when the player chose the other one.
  const bool colourBlind = Veltrane::IsColourBlindPalette();
  // The manager is at hand, so the two halves are called directly rather than through
  // ApplyPalette, which would search the scene for it.
  ApplyAssetPalette(e, colourBlind);
  ApplySceneColours(assist, colourBlind);
  return assist;
}

std::string ParLabelText(int level, int stage) { return Veltrane::ParLabelText(level, stage); }

// The anchors span the parent's bottom edge and the width is 0, so the label is as wide as its
// parent, 40 units high and 6 above the edge. The text is worked out once here; a caller who wants
// it to change has to set it on the returned label.
engine::ui::Text* BuildParLabel(engine::Engine& e, GameObject* parent, int level, int stage) {
  GameObject* go = ui_build::Element(e, "ParLabel", parent, {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 6.f}, {0.f, 40.f}});
  engine::ui::Text* text = ui_build::Label(go, ParLabelText(level, stage), 30, engine::ui::TextAnchor::LowerCenter);
  return text;
}

}  // namespace content
