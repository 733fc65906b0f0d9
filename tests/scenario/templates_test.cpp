// The game's templates and shader catalogue meet what the play rules
// assume of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/shaders.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "game/gimmicks/laser.h"
#include "scenario_fixture.h"

namespace scenario {
namespace {

using engine::GameObject;
using L = LaserTypes;

// The template loops below run over this list. The first test also holds the object table to the
// same length, so a kind added to the table fails there until it is listed here. LASER is left
// out, as beam templates have a list and a test of their own.
const std::vector<OBJECT_KIND> kPlaceable = {LASER_LAUNCHER, REFLECTOR,      FOCUS,           BLOCK,
                                             THROUGH_BLOCK,  MOVE_CONTAINER, ROTATE_CONTAINER, ROTATE_TABLE_CONTAINER};

// Gathers components from the whole tree, the root included and inactive objects too, so a part
// that is switched off in a template is still checked.
template <class T>
std::vector<T*> All(const GameObject* root) {
  std::vector<T*> out;
  root->GetComponentsInChildren(out, /*includeInactive=*/true);
  return out;
}

// The largest extent of a collider from its object's origin.
float Reach(const engine::Collider* c) {
  // Per axis, the distance of the centre plus half the size gives the farthest corner. A unit box
  // centred on the origin gives (0.5, 0.5, 0.5), a reach of about 0.866. Scale is not counted, so
  // the caller checks that it is one.
  if (auto* box = dynamic_cast<const engine::BoxCollider*>(c))
    return glm::length(glm::abs(box->center()) + glm::abs(box->size()) * 0.5f);
  // Whatever is not a box is taken for a sphere, and the cast's result is used unchecked. Another
  // collider shape on a placed body needs a branch of its own here.
  auto* sphere = dynamic_cast<const engine::SphereCollider*>(c);
  return glm::length(sphere->center()) + std::abs(sphere->radius());
}

class TemplatesTest : public GameSceneTest {};

TEST_F(TemplatesTest, EachPlaceableKindHasOneTemplateWithItsBehaviourOnTheRoot) {
  const auto& table = *Assets().objectTable();
  for (OBJECT_KIND kind : kPlaceable) {
    SCOPED_TRACE(kind);
    GameObject* tpl = Assets().ObjectTemplate(kind);
    // An assertion, not an expectation: it leaves the whole test at once, because the lines below
    // dereference the template.
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->IsTemplate());
    ASSERT_NE(tpl->GetComponent<ObjectBase>(), nullptr);
    EXPECT_EQ(tpl->GetComponent<ObjectBase>()->Kind(), kind);
    // The root is known to hold one behaviour by now, so a count of one over the whole tree means
    // no child holds another.
    EXPECT_EQ(All<ObjectBase>(tpl).size(), 1u) << "exactly one object behaviour";
    // Counts over the table itself, since the lookup by kind hands back a single template and
    // could not reveal a duplicate.
    EXPECT_EQ(std::count_if(table.ObjectTemplates.begin(), table.ObjectTemplates.end(),
                            [&](const auto& t) { return t->template GetComponent<ObjectBase>()->Kind() == kind; }),
              1);
  }
  // Each listed kind was found exactly once, so equal sizes leave no room in the table for a
  // template of an unlisted kind.
  EXPECT_EQ(table.ObjectTemplates.size(), kPlaceable.size());
  EXPECT_EQ(&content::GameAssets::Of(w.engine), &Assets());
  EXPECT_EQ(Assets().ObjectTemplate(REFLECTOR), content::GameAssets::Of(w.engine).ObjectTemplate(REFLECTOR))
      << "built once per engine";
}

TEST_F(TemplatesTest, CollidersSitOneLevelDownAndBodiesFitTheGrid) {
  for (OBJECT_KIND kind : kPlaceable) {
    SCOPED_TRACE(kind);
    GameObject* tpl = Assets().ObjectTemplate(kind);
    const bool carrier = kind == MOVE_CONTAINER || kind == ROTATE_CONTAINER || kind == ROTATE_TABLE_CONTAINER;
    int seen = 0;
    int tapOnly = 0;
    for (engine::Collider* c : All<engine::Collider>(tpl)) {
      // A ray hit reports the collider's own transform, so the object is found one parent up. The
      // mirror test below relies on that step.
      EXPECT_EQ(c->transform().parent(), &tpl->transform()) << c->gameObject()->name();
      // The two counts are kept apart because a carrier must have tap shapes and yet nothing on
      // the default ray layers. Both can hold only while the tap-only layer stays outside the
      // default mask.
      if (engine::LayerInMask(c->gameObject()->layer(), engine::kDefaultRaycastLayers)) ++seen;
      if (c->gameObject()->layer() == engine::kTapOnlyLayer) ++tapOnly;
      // A carrier's tap shapes follow its ring, track and spokes; bodies
      // keep to their grid cell.
      if (carrier) continue;
      EXPECT_EQ(c->transform().localScale(), Vector3(1.f));
      // The bound is half the diagonal of a unit cube, about 0.866, with a little room for
      // rounding. A centred cube of side 1.1 would reach about 0.953 and fail.
      EXPECT_LE(Reach(c), 0.5f * std::sqrt(3.f) + 1e-4f) << "within a unit cube around the object";
    }
    if (carrier) {
      EXPECT_EQ(seen, 0) << "nothing the beams would stop at";
      EXPECT_GT(tapOnly, 0) << "the body takes taps";
    } else if (kind == THROUGH_BLOCK) {
      EXPECT_EQ(seen, 0) << "nothing the beams would stop at";
    } else {
      EXPECT_EQ(seen, 1);
    }
  }
  // The points hold child indices 0 and 1, so an extra child in the template would shift the
  // carried object away from index 2.
  EXPECT_EQ(Assets().ObjectTemplate(MOVE_CONTAINER)->transform().childCount(), 2)
      << "only the two move points, so the carried object becomes child 2";
}

TEST_F(TemplatesTest, BeamsAndSparksComeInEveryColourWithoutColliders) {
  const auto& table = *Assets().objectTable();
  // The loop below indexes both lists up to 5, so wrong sizes must end the test here.
  ASSERT_EQ(table.LaserTemplates.size(), 6u);
  ASSERT_EQ(table.LaserHitSparkTemplates.size(), 6u);
  // Holds addresses, so two beams sharing one material would collapse into one entry and leave
  // fewer than six.
  std::set<const engine::Material*> beamMaterials;
  for (int t = 0; t < 6; ++t) {
    SCOPED_TRACE(t);
    GameObject* beam = table.LaserTemplates[static_cast<size_t>(t)].Get();
    GameObject* spark = table.LaserHitSparkTemplates[static_cast<size_t>(t)].Get();
    ASSERT_TRUE(beam && spark);
    EXPECT_TRUE(All<engine::Collider>(beam).empty());
    EXPECT_TRUE(All<engine::Collider>(spark).empty());
    auto* laser = beam->GetComponent<Laser>();
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->Kind(), LASER);
    ASSERT_NE(laser->lineRenderer(), nullptr);
    EXPECT_EQ(laser->lineRenderer()->positionCount(), 2);
    EXPECT_FALSE(laser->lineRenderer()->useWorldSpace()) << "segments are drawn in their own space";
    const auto& mat = laser->lineRenderer()->sharedMaterial();
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->shaderName(), "Beam");
    // The template's index is cast straight to the laser type, so the order of the templates must
    // follow the enum's values.
    EXPECT_EQ(mat->GetColor("_Color"), content::LaserColor(*Assets().colorTable(), static_cast<L::LASER_TYPE>(t)));
    beamMaterials.insert(mat.get());
  }
  EXPECT_EQ(beamMaterials.size(), 6u) << "one beam colour each";
}

TEST_F(TemplatesTest, TheLauncherStartsItsBeamAtUnitScaleOutsideItsBody) {
  auto* launcher = Assets().ObjectTemplate(LASER_LAUNCHER)->GetComponent<LaserLauncher>();
  EXPECT_GE(launcher->LaserCount(), 16);
  engine::Transform* point = launcher->LaunchPoint();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->parent(), &launcher->transform());
  // The lossy scale takes in the parents' scales as well, so a scaled launcher root would fail
  // here even if the point's own scale were one.
  EXPECT_EQ(point->lossyScale(), Vector3(1.f));
  EXPECT_EQ(point->forward(), Vector3(0.f, 0.f, 1.f));

  // A live launcher: the ray from its launch point must not start inside
  // its own collider, and nothing behind the point may be seen by it.
  GameObject* live = w.engine.Instantiate(*Assets().ObjectTemplate(LASER_LAUNCHER));
  const Vector3 start = live->GetComponent<LaserLauncher>()->LaunchPoint()->position();
  EXPECT_FALSE(engine::Physics::Raycast(start, {0.f, 0.f, 1.f}, 100.f));
  // This hit gives the miss above its meaning: the launcher's collider is in the physics world,
  // and the forward ray missed it because of where it starts.
  EXPECT_TRUE(engine::Physics::Raycast(start, {0.f, 0.f, -1.f}, 100.f)) << "its own body is behind the point";
}

// The mirror's front face is its own plane, with the normal along its
// forward axis: a beam on the grid meets it at the mirror's centre and
// leaves at right angles.
TEST_F(TemplatesTest, AMirrorsFaceIsItsPlaneFacingItsForwardAxis) {
  for (float yaw : {45.f, 135.f, 225.f, 315.f}) {
    SCOPED_TRACE(yaw);
    GameObject* mirror = w.engine.Instantiate(*Assets().ObjectTemplate(REFLECTOR));
    mirror->transform().SetPosition({10.f, 0.f, 0.f});
    mirror->transform().SetEulerAngles({0.f, yaw, 0.f});
    const Vector3 fwd = mirror->transform().forward();
    // Arrive against the forward axis at 45 degrees, on a grid line.
    const Vector3 dir(-std::copysign(1.f, fwd.x), 0.f, 0.f);
    engine::RaycastHit hit;
    // At yaw 45 the forward axis is about (0.707, 0, 0.707), so the ray starts at x = 15 and runs
    // along -x to meet the face at x = 10. Mirrored about that normal it would leave along +z. At
    // yaw 225 the signs turn and the ray starts at x = 5.
    ASSERT_TRUE(engine::Physics::Raycast(Vector3(10.f, 0.f, 0.f) - dir * 5.f, dir, hit));
    EXPECT_LT(glm::length(hit.point - Vector3(10.f, 0.f, 0.f)), 1e-4f);
    EXPECT_LT(glm::length(hit.normal - fwd), 1e-4f);
    EXPECT_EQ(hit.transform->parent(), &mirror->transform());
    w.engine.Destroy(mirror);
    // The next yaw's mirror stands on this same spot and its ray must meet that one alone, so a
    // frame runs between the two.
    w.Step();
  }
}

TEST_F(TemplatesTest, RenderersDrawNamedMeshesWithCatalogueMaterials) {
  // Renderers name their mesh and shader by string, so a misspelt name would still compile. The
  // checks against this set and the shader catalogue catch it.
  const std::set<std::string> meshes = {"cube", "sphere", "cylinder", "cone", "plane", "torus", "quad"};
  for (OBJECT_KIND kind : kPlaceable) {
    SCOPED_TRACE(kind);
    GameObject* tpl = Assets().ObjectTemplate(kind);
    for (engine::MeshRenderer* r : All<engine::MeshRenderer>(tpl)) {
      EXPECT_TRUE(meshes.count(r->meshName())) << r->meshName();
      ASSERT_NE(r->sharedMaterial(), nullptr);
      EXPECT_NE(content::Shaders::Find(r->sharedMaterial()->shaderName()), nullptr);
    }
    for (engine::LineRenderer* r : All<engine::LineRenderer>(tpl)) {
      ASSERT_NE(r->sharedMaterial(), nullptr);
      EXPECT_NE(content::Shaders::Find(r->sharedMaterial()->shaderName()), nullptr);
    }
  }
  // What the behaviours write must exist on their materials.
  auto* focusBody = Assets().ObjectTemplate(FOCUS)->GetComponentInChildren<engine::MeshRenderer>(true);
  EXPECT_TRUE(focusBody->sharedMaterial()->HasProperty("_BaseColor"));
  EXPECT_TRUE(focusBody->sharedMaterial()->HasProperty("_EmissiveColor"));
  // A launcher pulses every glow of its body; only its Matte parts (the
  // barrel) stay dark, and its body does glow.
  int launcherGlows = 0;
  for (auto* r : All<engine::MeshRenderer>(Assets().ObjectTemplate(LASER_LAUNCHER))) {
    const bool glows = r->sharedMaterial()->HasProperty("_EmissiveColor");
    EXPECT_TRUE(glows || r->sharedMaterial()->shaderName() == "Matte") << r->gameObject()->name();
    launcherGlows += glows;
  }
  // The loop above would also pass with every part Matte, so this asks for at least one part that
  // glows.
  EXPECT_GE(launcherGlows, 1);
  auto* track = Assets().ObjectTemplate(MOVE_CONTAINER)->GetComponent<engine::LineRenderer>();
  ASSERT_NE(track, nullptr);
  for (const char* p : {"_Tiling", "_ScrollSpeed", "_IsReverse"}) EXPECT_TRUE(track->sharedMaterial()->HasProperty(p));
  // Glow colours come from the colour table asset, not the built-in fallbacks.
  EXPECT_NE(Assets().colorTable()->orangeMaxEmissiveColor, Veltrane::EnergyBoxColorTable().orangeMaxEmissiveColor);
}

TEST(ShaderCatalogue, DeclaresTheNamedPropertiesWithTheirDefaults) {
  using T = engine::MaterialPropertyType;
  // Every default is held as four numbers whatever the type: a float property is compared as a
  // vector too, and the texture rows expect zeros.
  struct Row {
    const char* shader;
    const char* property;
    T type;
    engine::Vector4 value;
  };
  const std::vector<Row> rows = {
      {"Lit", "_BaseColor", T::Color, {1, 1, 1, 1}},       {"Lit", "_Color", T::Color, {1, 1, 1, 1}},
      {"Lit", "_EmissiveColor", T::Color, {0, 0, 0, 1}},   {"Glow", "_BaseColor", T::Color, {1, 1, 1, 1}},
      {"Glow", "_Color", T::Color, {1, 1, 1, 1}},          {"Glow", "_EmissiveColor", T::Color, {0, 0, 0, 1}},
      {"Matte", "_BaseColor", T::Color, {1, 1, 1, 1}},
      {"Matte", "_Color", T::Color, {1, 1, 1, 1}},         {"Beam", "_Color", T::Color, {1, 1, 1, 1}},
      {"Beam", "_EmissiveColor", T::Color, {1, 1, 1, 1}},  {"Beam", "_Pattern", T::Vector, {0, 0, 0, 0}},
      {"Track", "_Color", T::Color, {1, 1, 1, 1}},
      {"Track", "_Tiling", T::Vector, {1, 1, 0, 0}},       {"Track", "_ScrollSpeed", T::Vector, {0, 0, 0, 0}},
      {"Track", "_IsReverse", T::Float, {0, 0, 0, 0}},     {"Wire", "_Color", T::Color, {1, 1, 1, 1}},
      {"Particle", "_Color", T::Color, {1, 1, 1, 1}},
      {"Particle", "_ShapeTexture", T::Texture, {0, 0, 0, 0}}, {"Sky", "_Tint", T::Color, {1, 1, 1, 1}},
      {"UI", "_MainColor", T::Color, {1, 1, 1, 1}},        {"UI", "_MainTexture", T::Texture, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.shader) + "." + row.property);
    const engine::ShaderDescription* s = content::Shaders::Find(row.shader);
    ASSERT_NE(s, nullptr);
    auto it = std::find_if(s->properties.begin(), s->properties.end(),
                           [&](const auto& p) { return p.name == row.property; });
    // Must stop the test when the property is not found, since the iterator is dereferenced next.
    ASSERT_NE(it, s->properties.end());
    EXPECT_EQ(it->type, row.type);
    EXPECT_EQ(it->value, row.value);
  }
  size_t declared = 0;
  for (const auto* s : content::Shaders::All()) declared += s->properties.size();
  // Every row was found above and no row is repeated, so equal totals mean the catalogue declares
  // nothing beyond these 21 properties. A new shader property needs a row here.
  EXPECT_EQ(declared, rows.size()) << "no property the table does not know";
  // An unknown name yields null instead of some default shader. The renderer test's non-null
  // checks mean something only because of this.
  EXPECT_EQ(content::Shaders::Find("Standard"), nullptr);
}

TEST(MaterialLibrary, SharesOneMaterialPerLookAndKeepsItsColours) {
  content::MaterialLibrary lib;
  const engine::Color red{1, 0, 0, 1};
  auto a = lib.Lit(red);
  // Compares pointers, not looks: asking again for the same colour must return the very same
  // material.
  EXPECT_EQ(lib.Lit(red), a);
  EXPECT_NE(lib.Lit(red, red), a);
  EXPECT_NE(lib.Beam(red), a);
  EXPECT_EQ(a->GetColor("_BaseColor"), red);
  EXPECT_EQ(a->mainColor(), engine::Color::White()) << "_Color stays the tint";
  // Track has no _BaseColor in the catalogue, so its colour goes into _Color, which a Lit material
  // leaves white.
  EXPECT_EQ(lib.Track(red)->GetColor("_Color"), red);
  // The four are Lit in red, Lit in red with a red second colour, Beam and Track. The repeated Lit
  // request added none.
  EXPECT_EQ(lib.size(), 4u);

  // An object tinting its renderer tints its own copy.
  engine::MeshRenderer r("cube", a);
  // Writing goes through material(), which gives this renderer its own copy. The tests above read
  // through sharedMaterial(), and a write there would reach every user of that look.
  r.material()->SetColor("_BaseColor", engine::Color::Black());
  EXPECT_EQ(a->GetColor("_BaseColor"), red);
}

}  // namespace
}  // namespace scenario
