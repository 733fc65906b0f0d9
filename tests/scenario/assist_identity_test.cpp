// Beams told apart without colour in the game scene: the glyphs on
// launchers, on lit targets and on the counter icons, and the palette
// switch recolouring what is built and putting it back.
#include <gtest/gtest.h>

#include "content/assist_build.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/assist/assist_manager.h"
#include "game/assist/assist_records.h"
#include "game/assist/glyph_badge.h"
#include "game/assist/palette.h"
#include "game/assist/stage_hints.h"
#include "game/hud/focus_count_ui_controller.h"
#include "game/hud/focus_icon.h"
#include "game/scene/game_result.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

// Builds small stages, lets the beams reach their targets and reads back what the scene shows for
// each colour: the badge meshes, the counter's sprites, and the colours in tables, materials and
// results. The palette test notes the colours before switching, so it can tell that switching back
// restores them. The palette setting and best tap counts sit in a cache shared between tests,
// which the fixture drops before and after each one. BadgeOf looks only at an object's direct
// children and gives null when none has a badge.
class AssistIdentityTest : public GameSceneTest {
 protected:
  AssistIdentityTest() { AssistRecords::ResetCacheForTesting(); }
  ~AssistIdentityTest() override { AssistRecords::ResetCacheForTesting(); }
  static GlyphBadge* BadgeOf(ObjectBase* obj) {
    for (engine::Transform* c : obj->transform().children())
      if (auto* b = c->gameObject()->GetComponent<GlyphBadge>()) return b;
    return nullptr;
  }
};

TEST_F(AssistIdentityTest, LaunchersLitTargetsAndCounterIconsShowTheColoursGlyph) {
  // A green beam straight into one target; the other stays dark.
  Open(StageBuilder()
           .Launcher({0.f, 0.f, -4.f}, 0.f, LaserTypes::GREEN)
           .Focus({0.f, 0.f, 0.f})
           .Focus({4.f, 0.f, 4.f})
           .Build());
  // The beam starts at z -4 and runs along +z to the target at the origin; these steps give it
  // time to arrive.
  w.Step(30);
  const auto& assets = content::AssistAssets::Of(w.engine);
  // The glyph's number is the index into both the mesh list and the sprite list, so one value
  // serves badges and icons alike.
  const int square = static_cast<int>(BeamGlyph::SQUARE);
  ASSERT_EQ(GlyphFor(LaserTypes::GREEN), BeamGlyph::SQUARE);

  GlyphBadge* onLauncher = BadgeOf(Placed<LaserLauncher>().at(0));
  ASSERT_NE(onLauncher, nullptr);
  EXPECT_EQ(onLauncher->shown(), LaserTypes::GREEN);
  auto* launcherMesh = onLauncher->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(launcherMesh->enabled());
  EXPECT_EQ(launcherMesh->meshId(), assets.glyphMeshes()[square]);

  auto targets = Placed<Focus>();
  ASSERT_EQ(targets.size(), 2u);
  // Checks that the list follows the order of building, lit target first; the rest of the test
  // relies on it.
  ASSERT_TRUE(targets[0]->IsHitLaserCount());
  ASSERT_FALSE(targets[1]->IsHitLaserCount());
  auto* litMesh = BadgeOf(targets[0])->gameObject()->GetComponent<engine::MeshRenderer>();
  auto* darkMesh = BadgeOf(targets[1])->gameObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(litMesh->enabled());
  EXPECT_EQ(litMesh->meshId(), assets.glyphMeshes()[square]);
  EXPECT_FALSE(darkMesh->enabled()) << "a dark target shows no glyph";

  // The badge sits between the object and the camera, facing it.
  const Vector3 eye = engine::Camera::main()->transform().position();
  const Vector3 centre = targets[0]->transform().position();
  const Vector3 at = BadgeOf(targets[0])->transform().position();
  // Nearer to the eye than the target's centre, so the target does not cover its own badge.
  EXPECT_LT(glm::distance(at, eye), glm::distance(centre, eye));
  // Forward points away from the eye, along the line of sight, not towards it. A dot product of
  // 0.999 allows a tilt of about 2.6 degrees.
  EXPECT_GT(glm::dot(BadgeOf(targets[0])->transform().forward(), glm::normalize(at - eye)), 0.999f);

  auto* counter = w.engine.FindObjectOfType<FocusCountUIController>();
  // A lit target holds a place on the counter, which need not match its place in the list of
  // targets.
  const int icon = targets[0]->IconIndex();
  ASSERT_GE(icon, 0);
  EXPECT_EQ(counter->icon(icon)->iconImage()->sprite(), assets.glyphSprites()[square]);
  // With two targets the icons are 0 and 1, so this is the one that was never lit.
  const int other = icon == 0 ? 1 : 0;
  EXPECT_NE(counter->icon(other)->iconImage()->sprite(), assets.glyphSprites()[square]);

  // Blocking the beam darkens the target: its glyph goes, and its icon
  // turns back into the plain grey icon.
  const engine::TextureHandle own = counter->icon(other)->iconImage()->sprite();
  // The target is lifted from y 0 to y 8, out of the beam's path; nothing is put in the way.
  targets[0]->transform().SetPosition({0.f, 8.f, 0.f});
  w.Step(5);
  ASSERT_FALSE(targets[0]->IsHitLaserCount());
  EXPECT_FALSE(litMesh->enabled());
  // Uses the index read while the target was lit, and compares with the sprite of the icon that
  // stayed dark.
  EXPECT_EQ(counter->icon(icon)->iconImage()->sprite(), own);
}

TEST_F(AssistIdentityTest, ThePaletteRecoloursBeamsTablesAndIconsAndSwitchesBack) {
  Open(StageBuilder().Launcher({0.f, 0.f, -4.f}, 0.f, LaserTypes::RED).Focus({0.f, 0.f, 0.f}).Focus({4.f, 0.f, 4.f})
           .Build());
  w.Step(30);
  auto& game = content::GameAssets::Of(w.engine);
  auto* launcher = Placed<LaserLauncher>().at(0);
  engine::LineRenderer* beam = launcher->Lasers().at(0).Get()->gameObject()->GetComponent<engine::LineRenderer>();
  auto* counter = w.engine.FindObjectOfType<FocusCountUIController>();
  auto* result = w.engine.FindObjectOfType<AssistManager>()->result();
  ASSERT_NE(result, nullptr);
  // These are read before the switch, because the tables themselves are overwritten and the old
  // colours must be known to check their return.
  const engine::Color red = game.colorTable()->redMaxEmissiveColor;
  const engine::Color beamRed = beam->color();
  const engine::Color resultRed = result->GetCompleteImageColor(LaserTypes::RED);
  const engine::Color safeRed = ColourBlindSafeColours()[LaserTypes::RED];
  // If both reds were the same, the checks below would pass even when the switch did nothing.
  ASSERT_NE(red, safeRed);

  // The tables, the live beam, the beam template and the result colours are checked with no step
  // in between, so the switch must reach them during this call.
  SetColourBlindPalette(true);
  EXPECT_TRUE(IsColourBlindPalette());
  EXPECT_EQ(game.colorTable()->redMaxEmissiveColor, safeRed);
  EXPECT_EQ(game.colorTable()->redMinEmissiveColor, ColourBlindSafeMinColour(LaserTypes::RED));
  EXPECT_EQ(beam->color(), safeRed) << "the live beam";
  EXPECT_EQ(beam->sharedMaterial()->GetColor("_Color"), safeRed);
  // New beams are made from the template, so it has to change along with those already in the
  // scene.
  EXPECT_EQ(game.objectTable()->LaserTemplates[LaserTypes::RED].Get()->GetComponent<engine::LineRenderer>()->color(),
            safeRed)
      << "beams made later";
  EXPECT_EQ(result->GetCompleteImageColor(LaserTypes::RED), safeRed);
  // The counter's icon is checked only after these frames, unlike the colours above.
  w.Step(2);
  EXPECT_EQ(counter->icon(Placed<Focus>().at(0)->IconIndex())->iconImage()->material()->GetColor("_MainColor"),
            safeRed);
  // The pattern stays with the colour whatever it looks like.
  EXPECT_EQ(beam->sharedMaterial()->GetVector("_Pattern"), BeamPatternFor(LaserTypes::RED));

  // Again no step follows: the earlier values must be back as soon as the call returns.
  SetColourBlindPalette(false);
  EXPECT_EQ(game.colorTable()->redMaxEmissiveColor, red);
  EXPECT_EQ(beam->color(), beamRed);
  EXPECT_EQ(result->GetCompleteImageColor(LaserTypes::RED), resultRed);
  // Dropping the cache sends the next question back to the stored records, so a value held only in
  // memory cannot answer it.
  AssistRecords::ResetCacheForTesting();
  EXPECT_FALSE(IsColourBlindPalette()) << "the setting was stored";
}

TEST_F(AssistIdentityTest, TheStageListsParLabelShowsParAndThenTheBest) {
  const StageHintEntry* first = StageHints::Shipped().At(0, 0);
  ASSERT_NE(first, nullptr);
  // Looking up by place and reading the table's row must give the same par.
  EXPECT_EQ(ParFor(0, 0), first->par);
  EXPECT_EQ(content::ParLabelText(0, 0), "Par " + std::to_string(first->par));
  // Two taps over par gives a best that differs from the par, so the label has to show both: with
  // a par of 3 it would read "Best 5 / Par 3".
  ASSERT_TRUE(AssistRecords::RecordTaps(first->key, first->par + 2));
  EXPECT_EQ(content::ParLabelText(0, 0),
            "Best " + std::to_string(first->par + 2) + " / Par " + std::to_string(first->par));
  // Level index 42 has no row: the par is -1, and the label is empty, not a text with -1 in it.
  EXPECT_EQ(ParFor(42, 0), -1);
  EXPECT_EQ(content::ParLabelText(42, 0), "");
  auto* parent = w.engine.CreateGameObject("StageButton");
  parent->AddComponent<engine::ui::RectTransform>();
  engine::ui::Text* label = content::BuildParLabel(w.engine, parent, 0, 0);
  ASSERT_NE(label, nullptr);
  // The label is built after the best was recorded, so it must carry the longer text with both
  // numbers.
  EXPECT_EQ(label->text(), content::ParLabelText(0, 0));
}

}  // namespace
}  // namespace scenario
