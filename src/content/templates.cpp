#include "content/templates.h"

#include <limits>
#include <string>
#include <vector>

#include "engine/core/startup_timer.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/gimmicks/through_block.h"
#include "game/stage/assets_dir.h"
#include "game/stage/energy_box_color_table_io.h"
#include "game/stage/stage_io.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using Veltrane::LaserTypes;
using Veltrane::OBJECT_KIND;

// Object sizes, in world units. Stages place objects on a two-unit grid;
// every body stays within one unit so neighbours never touch.
constexpr float kBodySize = 1.f;
// A mirror plate's thickness; its front face is the mirror's own plane.
constexpr float kMirrorThickness = 0.12f;
// The plate inside the mirror's frame.
constexpr float kMirrorPlate = 0.86f;
// The launch point lies this far in front of the launcher's centre, just
// outside its collider, so the beam does not start inside its own body.
constexpr float kLaunchPointOffset = 0.65f;
constexpr float kBeamWidth = 0.14f;
constexpr float kTrackWidth = 0.22f;
constexpr float kSpokeWidth = 0.05f;
// Tap shapes are wider than the thin lines they stand for, so a finger
// finds them.
constexpr float kTrackTapWidth = 0.7f;
constexpr float kSpokeTapWidth = 0.7f;

// Colours of the objects' bodies.
constexpr Color kLauncherBody{0.16f, 0.18f, 0.22f, 1.f};
// The barrel stays dark against the glowing body, its muzzle bright, so the
// side the beam leaves from reads from across the stage.
constexpr Color kLauncherBarrel{0.07f, 0.075f, 0.09f, 1.f};
constexpr Color kLauncherMuzzle{0.85f, 0.85f, 0.85f, 1.f};
// A mirror's front is bright from every side, lit or not; its back is dark
// and dull. Fixed mirrors sit in a plain iron frame with corner bolts,
// carried ones in a frame of the carriers' own colour and glow.
constexpr Color kMirrorFront{0.7f, 0.8f, 0.9f, 1.f};
constexpr Color kMirrorGlow{0.22f, 0.28f, 0.34f, 1.f};
constexpr Color kMirrorBack{0.05f, 0.05f, 0.06f, 1.f};
// Opaque, so the glints join the cubes' one instanced draw.
constexpr Color kMirrorGlint{1.f, 1.f, 1.f, 1.f};
constexpr Color kFixedFrame{0.3f, 0.28f, 0.26f, 1.f};
constexpr Color kFocusRing{0.55f, 0.58f, 0.64f, 1.f};
constexpr Color kFocusDark{0.08f, 0.08f, 0.1f, 1.f};
// A lit target's own surface: dim, so the glow of the beam's colour is what
// shows (a white body would wash every colour out to white).
constexpr Color kFocusLit{0.18f, 0.18f, 0.2f, 1.f};
constexpr Color kBlockBody{0.3f, 0.32f, 0.38f, 1.f};
constexpr Color kThroughBody{0.55f, 0.8f, 1.f, 0.35f};
constexpr Color kCarrierBody{0.42f, 0.46f, 0.55f, 1.f};
constexpr Color kCarrierGlow{0.1f, 0.3f, 0.45f, 1.f};
constexpr Color kTrackColor{0.5f, 0.85f, 1.f, 0.9f};
constexpr Color kSpokeColor{0.6f, 0.7f, 0.85f, 0.6f};
constexpr Color kShineColor{1.f, 1.f, 1.f, 0.8f};

// A template child with a mesh; decorations never get a collider.
GameObject* Part(engine::Engine& e, GameObject* parent, const char* name, const char* mesh,
                 std::shared_ptr<engine::Material> material, const Vector3& scale,
                 const Vector3& position = Vector3(0.f), const Vector3& euler = Vector3(0.f)) {
  GameObject* go = e.CreateTemplate(name, &parent->transform());
  go->AddComponent<engine::MeshRenderer>(mesh, std::move(material));
  go->transform().SetLocalPosition(position);
  go->transform().SetLocalEulerAngles(euler);
  go->transform().SetLocalScale(scale);
  return go;
}

// The "Collider" child: unit scale, so the shape's numbers are world units.
GameObject* ColliderChild(engine::Engine& e, GameObject* parent) {
  return e.CreateTemplate("Collider", &parent->transform());
}

// A shape that takes the player's taps for its object and lets beams pass.
engine::BoxCollider* TapCollider(engine::Engine& e, GameObject* parent, const Vector3& size) {
  GameObject* go = ColliderChild(e, parent);
  go->SetLayer(engine::kTapOnlyLayer);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  return box;
}

// The tap marker the object base hides at creation; a child, since hiding
// it deactivates the emitter's object.
engine::ParticleSystem* ShineCircle(engine::Engine& e, GameObject* parent, MaterialLibrary& mats) {
  GameObject* go = e.CreateTemplate("ShineCircle", &parent->transform());
  go->SetLayer(engine::kIgnoreRaycastLayer);
  go->transform().SetLocalEulerAngles({90.f, 0.f, 0.f});  // the ring lies flat around the object
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings();
  s.shape = engine::ParticleSystem::Shape::Circle;
  s.shapeRadius = 0.75f;
  s.startSpeed = 0.3f;
  s.startLifetime = 0.6f;
  s.startSize = 0.12f;
  s.startColor = kShineColor;
  s.rateOverTime = 14.f;
  s.maxParticles = 16;
  s.texture = "circle";
  ps->SetSharedMaterial(mats.Particle(kShineColor));
  return ps;
}

GameObject* BuildLauncher(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("LaserLauncher");
  auto* launcher = root->AddComponent<Veltrane::LaserLauncher>();
  launcher->SetKind(Veltrane::LASER_LAUNCHER);
  // The body glows in the beam's colour (every glowing material below pulses);
  // a dark barrel on the +z face ends in a glowing muzzle where the beam
  // starts. Both stop short of the launch point.
  GameObject* body = Part(e, root, "Body", "cube", mats.Glow(kLauncherBody), Vector3(0.9f * kBodySize));
  Part(e, root, "Nozzle", "cylinder", mats.Matte(kLauncherBarrel), {0.46f, 0.2f, 0.46f}, {0.f, 0.f, 0.52f},
       {90.f, 0.f, 0.f});
  Part(e, root, "Muzzle", "torus", mats.Glow(kLauncherMuzzle), {0.36f, 0.5f, 0.36f}, {0.f, 0.f, 0.62f},
       {90.f, 0.f, 0.f});
  ColliderChild(e, root)->AddComponent<engine::BoxCollider>()->SetSize(Vector3(kBodySize));
  GameObject* launchPoint = e.CreateTemplate("LaunchPoint", &root->transform());
  launchPoint->transform().SetLocalPosition({0.f, 0.f, kLaunchPointOffset});
  launcher->SetLaunchPoint(&launchPoint->transform());
  launcher->SetLaserCount(GameAssets::kLaserCount);
  launcher->SetMaxLength(100.f);
  launcher->SetLaserHitSparkOffsetLength(0.0001f);
  launcher->SetEmissiveSpeed(4.f);
  launcher->SetEnergyBoxColorTable(a.colorTable());
  launcher->SetRenderer(body->GetComponent<engine::MeshRenderer>());
  launcher->SetShineCircleParticle(ShineCircle(e, root, mats));
  return root;
}

// The four bars round a mirror's plate, standing a little proud of its
// front, and optionally a bolt on each corner. All cubes: bodies of one
// mesh are drawn together, so they add no draw call.
GameObject* MirrorFrame(engine::Engine& e, GameObject* root, const char* name, std::shared_ptr<engine::Material> mat,
                        bool bolts) {
  GameObject* frame = e.CreateTemplate(name, &root->transform());
  const float bar = 0.5f * (kBodySize - kMirrorPlate);
  const float depth = kMirrorThickness + 0.05f;
  const float z = 0.025f - 0.5f * depth;
  const float mid = 0.5f * (kMirrorPlate + bar);
  Part(e, frame, "Top", "cube", mat, {kBodySize, bar, depth}, {0.f, mid, z});
  Part(e, frame, "Bottom", "cube", mat, {kBodySize, bar, depth}, {0.f, -mid, z});
  Part(e, frame, "Left", "cube", mat, {bar, kMirrorPlate, depth}, {-mid, 0.f, z});
  Part(e, frame, "Right", "cube", mat, {bar, kMirrorPlate, depth}, {mid, 0.f, z});
  if (bolts) {
    for (const float x : {-mid, mid})
      for (const float y : {-mid, mid})
        Part(e, frame, "Bolt", "cube", mat, Vector3(1.4f * bar), {x, y, 0.03f}, {0.f, 0.f, 45.f});
  }
  return frame;
}

GameObject* BuildReflector(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("Reflector");
  auto* mirror = root->AddComponent<Veltrane::Reflector>();
  mirror->SetKind(Veltrane::REFLECTOR);
  // The bright side faces +z, its face in the mirror's plane, with a glint
  // across it; the dark back shows which side does not turn beams. A frame
  // round both gives the plate its thickness from any angle.
  GameObject* front = Part(e, root, "Mirror", "cube", mats.Lit(kMirrorFront, kMirrorGlow),
                           {kMirrorPlate, kMirrorPlate, kMirrorThickness * 0.5f}, {0.f, 0.f, -kMirrorThickness * 0.25f});
  Part(e, root, "Back", "cube", mats.Matte(kMirrorBack), {kMirrorPlate, kMirrorPlate, kMirrorThickness * 0.5f},
       {0.f, 0.f, -kMirrorThickness * 0.75f});
  for (const float offset : {-0.16f, 0.1f})
    Part(e, root, "Glint", "cube", mats.Matte(kMirrorGlint), {0.07f, 0.8f * kMirrorPlate, 0.004f},
         {offset, 0.f, 0.004f}, {0.f, 0.f, 40.f});
  mirror->SetFixedMark(MirrorFrame(e, root, "FixedFrame", mats.Matte(kFixedFrame), /*bolts=*/true));
  mirror->SetCarriedMark(MirrorFrame(e, root, "CarriedFrame", mats.Lit(kCarrierBody, kCarrierGlow), /*bolts=*/false));
  auto* box = ColliderChild(e, root)->AddComponent<engine::BoxCollider>();
  box->SetSize({kBodySize, kBodySize, kMirrorThickness});
  box->SetCenter({0.f, 0.f, -kMirrorThickness * 0.5f});
  mirror->SetRenderer(front->GetComponent<engine::MeshRenderer>());
  mirror->SetShineCircleParticle(ShineCircle(e, root, mats));
  return root;
}

// The glow round a lit target: one large soft sprite at its centre in the
// glow's colour (the target sets it every frame), out for as long as the
// target is lit. The body hides its middle, so what shows is a ring of
// light round it. One sprite, not a few overlapping: on a software
// rasteriser the cost is its pixels.
engine::ParticleSystem* FocusHalo(engine::Engine& e, GameObject* parent, MaterialLibrary& mats) {
  GameObject* go = e.CreateTemplate("Halo", &parent->transform());
  go->SetLayer(engine::kIgnoreRaycastLayer);
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings();
  s.shape = engine::ParticleSystem::Shape::Point;
  s.startSpeed = 0.f;
  s.startLifetime = std::numeric_limits<float>::infinity();
  s.startSize = 2.6f * kBodySize;
  s.startColor = Color(1.f, 1.f, 1.f, 0.9f);
  s.rateOverTime = 0.f;
  // Lit means lit at once: the sprite comes with the first frame.
  s.burstCount = 1;
  s.duration = 1.f;
  s.maxParticles = 1;
  ps->SetSharedMaterial(mats.Particle(Color::White()));
  return ps;
}

GameObject* BuildFocus(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("Focus");
  auto* focus = root->AddComponent<Veltrane::Focus>();
  focus->SetKind(Veltrane::FOCUS);
  // The body must be the first renderer: the target tints the first one it finds.
  GameObject* body = Part(e, root, "Body", "sphere", mats.Glow(kFocusDark), Vector3(0.8f * kBodySize));
  Part(e, root, "Ring", "torus", mats.Lit(kFocusRing), Vector3(1.f, 1.6f, 1.f) * kBodySize, Vector3(0.f),
       {90.f, 0.f, 0.f});
  ColliderChild(e, root)->AddComponent<engine::SphereCollider>()->SetRadius(0.5f * kBodySize);
  focus->SetEnergyBoxColorTable(a.colorTable());
  focus->SetEmissiveSpeed(1.f);
  focus->SetActiveColor(kFocusLit);
  focus->SetInactiveColor(kFocusDark);
  focus->SetInactiveEmissiveColor(Color::Black());
  focus->SetLaserHitSE(a.clips().laserHit);
  focus->SetRenderer(body->GetComponent<engine::MeshRenderer>());
  focus->SetShineCircleParticle(ShineCircle(e, root, mats));
  focus->SetHaloParticle(FocusHalo(e, root, mats));
  return root;
}

template <class T>
GameObject* BuildBlock(engine::Engine& e, GameAssets& a, const char* name, OBJECT_KIND kind, const Color& color,
                       bool seenByRays) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate(name);
  auto* block = root->AddComponent<T>();
  block->SetKind(kind);
  GameObject* body = Part(e, root, "Body", "cube", mats.Lit(color), Vector3(0.96f * kBodySize));
  GameObject* col = ColliderChild(e, root);
  col->AddComponent<engine::BoxCollider>()->SetSize(Vector3(kBodySize));
  if (!seenByRays) col->SetLayer(engine::kIgnoreRaycastLayer);
  block->SetRenderer(body->GetComponent<engine::MeshRenderer>());
  block->SetShineCircleParticle(ShineCircle(e, root, mats));
  return root;
}

GameObject* BuildMoveContainer(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("MoveContainer");
  auto* mover = root->AddComponent<Veltrane::MoveContainer>();
  mover->SetKind(Veltrane::MOVE_CONTAINER);
  // The track is drawn from the root itself: the root's children are the
  // two move points and then the carried object, nothing else.
  auto* track = root->AddComponent<engine::LineRenderer>();
  track->SetUseWorldSpace(true);
  track->SetWidth(kTrackWidth, kTrackWidth);
  track->SetColor(kTrackColor);
  track->SetSharedMaterial(mats.Track(kTrackColor));
  std::vector<engine::Transform*> points;
  for (const char* name : {"MovePoint0", "MovePoint1"}) {
    // A flat ring marks each end of the track.
    GameObject* p = e.CreateTemplate(name, &root->transform());
    p->AddComponent<engine::MeshRenderer>("torus", mats.Lit(kCarrierBody, kCarrierGlow));
    p->transform().SetLocalScale({1.3f, 0.6f, 1.3f});
    // The ring takes taps, a little beyond its rim so a finger finds it;
    // in the point's scaled space, so 1.8 x 1.2 x 1.8.
    p->SetLayer(engine::kTapOnlyLayer);
    p->AddComponent<engine::BoxCollider>()->SetSize({1.385f, 2.f, 1.385f});
    points.push_back(&p->transform());
  }
  mover->SetMovePoints(points);
  mover->SetLineRenderer(track);
  mover->SetTrackCollider(points[0]->gameObject()->AddComponent<engine::BoxCollider>(), kTrackTapWidth);
  mover->SetMoveTime(0.3f);
  mover->SetDriveSE(a.clips().moveDrive);
  return root;
}

GameObject* BuildRotateContainer(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("RotateContainer");
  auto* rotator = root->AddComponent<Veltrane::RotateContainer>();
  rotator->SetKind(Veltrane::ROTATE_CONTAINER);
  // A ring around the carried object's waist shows the axis it turns about.
  Part(e, root, "Ring", "torus", mats.Lit(kCarrierBody, kCarrierGlow), {1.5f, 0.8f, 1.5f});
  // The ring and the band round the carried object's waist take taps, a
  // little beyond the rim so a finger finds them.
  TapCollider(e, root, {1.8f, 1.2f, 1.8f});
  rotator->SetRotateTime(0.5f);
  rotator->SetDriveSE(a.clips().rotateDrive);
  rotator->SetShineCircleParticle(ShineCircle(e, root, mats));
  return root;
}

GameObject* BuildRotateTable(engine::Engine& e, GameAssets& a) {
  MaterialLibrary& mats = a.materials();
  GameObject* root = e.CreateTemplate("RotateTableContainer");
  auto* table = root->AddComponent<Veltrane::RotateTableContainer>();
  table->SetKind(Veltrane::ROTATE_TABLE_CONTAINER);
  GameObject* childRoot = e.CreateTemplate("ChildRoot", &root->transform());
  table->SetChildGimmickRoot(&childRoot->transform());

  std::vector<GameObject*> lines;
  for (int i = 0; i < Veltrane::RotateTableContainer::CONTENT_GIMMICK_COUNT; ++i) {
    GameObject* go = e.CreateTemplate("Line" + std::to_string(i), &root->transform());
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    line->SetWidth(kSpokeWidth, kSpokeWidth);
    line->SetColor(kSpokeColor);
    line->SetSharedMaterial(mats.Beam(kSpokeColor));
    // The table lays this box along the spoke (its length set there).
    go->SetLayer(engine::kTapOnlyLayer);
    go->AddComponent<engine::BoxCollider>()->SetSize({kSpokeTapWidth, kSpokeTapWidth, 1.f});
    lines.push_back(go);
  }
  table->SetChildGimmickLineObjects(lines);

  // The three pieces at the hub turn with the children. The table rewrites
  // their tilt with the root's, so each piece's own tilt sits on a mesh
  // below it. They stay within half a unit of the hub: the children start
  // two units out.
  GameObject* vertex = e.CreateTemplate("Vertex", &root->transform());
  Part(e, vertex, "VertexMesh", "sphere", mats.Lit(kCarrierBody, kCarrierGlow), Vector3(0.3f));
  GameObject* edge = e.CreateTemplate("Edge", &root->transform());
  Part(e, edge, "EdgeMesh", "torus", mats.Lit(kCarrierBody), {0.9f, 0.5f, 0.9f});
  GameObject* face = e.CreateTemplate("Face", &root->transform());
  Part(e, face, "FaceMesh", "cube", mats.Lit(kCarrierBody, kCarrierGlow), Vector3(0.42f), Vector3(0.f),
       {35.26f, 45.f, 0.f});
  TapCollider(e, root, Vector3(1.6f));  // the hub, reaching halfway to the children
  table->SetVertexTransform(&vertex->transform());
  table->SetEdgeTransform(&edge->transform());
  table->SetFaceTransform(&face->transform());
  table->SetRotateTime(1.5f);
  table->SetDriveSE(a.clips().tableDrive);
  table->SetShineCircleParticle(ShineCircle(e, root, mats));
  return root;
}

GameObject* BuildBeam(engine::Engine& e, GameAssets& a, LaserTypes::LASER_TYPE type) {
  const Color color = LaserColor(*a.colorTable(), type);
  GameObject* root = e.CreateTemplate("Laser" + std::to_string(static_cast<int>(type)));
  root->SetLayer(engine::kIgnoreRaycastLayer);
  auto* laser = root->AddComponent<Veltrane::Laser>();
  laser->SetKind(Veltrane::LASER);
  auto* line = root->AddComponent<engine::LineRenderer>();
  line->SetWidth(kBeamWidth, kBeamWidth);
  line->SetColor(color);
  line->SetSharedMaterial(a.materials().Beam(color));
  laser->SetLineRenderer(line);
  return root;
}

GameObject* BuildHitSpark(engine::Engine& e, GameAssets& a, LaserTypes::LASER_TYPE type) {
  const Color color = LaserColor(*a.colorTable(), type);
  GameObject* root = e.CreateTemplate("LaserHitSpark" + std::to_string(static_cast<int>(type)));
  root->SetLayer(engine::kIgnoreRaycastLayer);
  // Sparks fly out of the struck surface along its normal (the spark's +z).
  auto* ps = root->AddComponent<engine::ParticleSystem>();
  auto& s = ps->settings();
  s.shape = engine::ParticleSystem::Shape::Cone;
  s.shapeAngle = 40.f;
  s.shapeRadius = 0.05f;
  s.startSpeed = 3.f;
  s.startLifetime = 0.25f;
  s.startSize = 0.1f;
  s.startColor = color;
  s.gravity = 4.f;
  s.rateOverTime = 60.f;
  s.maxParticles = 24;
  s.simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  s.texture = "spark";
  s.randomSeed = 100u + static_cast<uint32_t>(type);
  ps->SetSharedMaterial(a.materials().Particle(color));
  return root;
}

}  // namespace

engine::Color LaserColor(const Veltrane::EnergyBoxColorTable& table, LaserTypes::LASER_TYPE type) {
  return table.GetMaxEmissiveColor(type);
}

const std::shared_ptr<Veltrane::StageTable>& GameAssets::stageTable() {
  if (!m_stageTable) {
    const engine::startup::Scope timed("stage table");
    m_stageTable = Veltrane::StageLoader::LoadTable(Veltrane::AssetsDirectory());
  }
  return m_stageTable;
}

engine::GameObject* GameAssets::ObjectTemplate(Veltrane::OBJECT_KIND kind) const {
  if (!m_objectTable) return nullptr;
  for (const auto& ref : m_objectTable->ObjectTemplates) {
    GameObject* tpl = ref.Get();
    const auto* obj = tpl ? tpl->GetComponent<Veltrane::ObjectBase>() : nullptr;
    if (obj && obj->Kind() == kind) return tpl;
  }
  return nullptr;
}

void GameAssets::Build(engine::Engine& e) {
  const engine::startup::Scope timed("game assets");
  m_colorTable = Veltrane::EnergyBoxColorTableLoader::LoadResource(Veltrane::AssetsDirectory());
  if (!m_colorTable) m_colorTable = std::make_shared<Veltrane::EnergyBoxColorTable>();

  const engine::AudioEnvelope soft{0.005f, 0.06f};
  m_clips.moveDrive = engine::AudioClip::Sweep("MoveDrive", 320.f, 640.f, 0.18f, 0.25f, soft);
  m_clips.rotateDrive = engine::AudioClip::Sweep("RotateDrive", 560.f, 380.f, 0.16f, 0.25f, soft);
  m_clips.tableDrive = engine::AudioClip::Sweep("TableDrive", 220.f, 440.f, 0.35f, 0.25f, soft);
  m_clips.laserHit = engine::AudioClip::Tone("LaserHit", 880.f, 0.2f, 0.3f, {0.002f, 0.15f});

  m_objectTable = std::make_shared<Veltrane::ObjectTable>();
  auto& objects = m_objectTable->ObjectTemplates;
  objects.emplace_back(BuildLauncher(e, *this));
  objects.emplace_back(BuildReflector(e, *this));
  objects.emplace_back(BuildFocus(e, *this));
  objects.emplace_back(
      BuildBlock<Veltrane::Block>(e, *this, "Block", Veltrane::BLOCK, kBlockBody, /*seenByRays=*/true));
  objects.emplace_back(BuildBlock<Veltrane::ThroughBlock>(e, *this, "ThroughBlock", Veltrane::THROUGH_BLOCK,
                                                          kThroughBody, /*seenByRays=*/false));
  objects.emplace_back(BuildMoveContainer(e, *this));
  objects.emplace_back(BuildRotateContainer(e, *this));
  objects.emplace_back(BuildRotateTable(e, *this));
  for (int t = LaserTypes::RED; t <= LaserTypes::PURPLE; ++t) {
    const auto type = static_cast<LaserTypes::LASER_TYPE>(t);
    m_objectTable->LaserTemplates.emplace_back(BuildBeam(e, *this, type));
    m_objectTable->LaserHitSparkTemplates.emplace_back(BuildHitSpark(e, *this, type));
  }
}

}  // namespace content
