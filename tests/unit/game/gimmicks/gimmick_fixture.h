// Shared by the gimmick tests: a headless world at 60 fps with a game
// manager, the beam and hit-spark templates of every colour, and small
// templates for launchers, mirrors, targets, blocks and a probe that records
// what reaches it. Templates are built the way content/ builds them: the
// collider one level below the object's root, a mirror's face a direct child
// with its normal along the mirror's forward axis, beams and sparks on the
// IgnoreRaycast layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/gimmicks/block.h"
#include "game/gimmicks/focus.h"
#include "game/gimmicks/laser.h"
#include "game/gimmicks/laser_launcher.h"
#include "game/gimmicks/reflector.h"
#include "game/gimmicks/through_block.h"
#include "game/play/game_manager.h"
#include "game/play/object_creator.h"
#include "game/stage/energy_box_color_table.h"
#include "game/stage/object_table.h"
#include "support/world.h"

namespace gimmick_test {

using engine::Color;
using engine::Vector3;
using Veltrane::Focus;
using Veltrane::Laser;
using Veltrane::LaserLauncher;
using Veltrane::ObjectBase;
using Veltrane::Reflector;

// One frame of the 60 fps world in seconds. Tests compare timers with it, for instance a target's
// interval timer, which reads one frame right after a new launcher is shown.
inline constexpr float kFrame = 1.f / 60.f;
// Together with the start-up frames this gives the frame a beam arrives. The first late update
// only starts the launcher and the second shows a segment of length 0, so a face 4.5 units away is
// reached in the fifth frame, after three steps (5.0 units).
inline constexpr float kStep = 100.f / 60.f;  // beam growth per frame
// Half the thickness of a mirror's face.
inline constexpr float kFaceHalf = 0.01f;

// Records the hooks that reach an object: beams (OnHitLaser) and the taps
// and drive calls a child passes to its carrier.
class Probe : public ObjectBase {
  ENGINE_COMPONENT(Probe)
 public:
  // Counts every call, so a beam that stays on the probe adds one per report. The pointer is kept
  // raw and is only good to compare or use while that object is alive.
  void OnHitLaser(ObjectBase* obj) override {
    ++hits;
    lastHitBy = obj;
  }
  void OnTapEnter() override { calls.push_back("enter"); }
  // The names pile up in call order, but only the latest move is kept.
  void OnTapStay(const Vector3& move) override {
    calls.push_back("stay");
    lastMove = move;
  }
  void OnTapExit() override { calls.push_back("exit"); }

  int hits = 0;
  ObjectBase* lastHitBy = nullptr;
  std::vector<std::string> calls;
  Vector3 lastMove{0.f};
};

// The constructor builds every template; tests then adjust the settings pointers or the colour
// table and place copies with the Add helpers. Change template settings before placing, as the
// tests here do, and call Step to let placed objects run.
class GimmickTest : public ::testing::Test {
 public:
  GimmickTest() {
    colors = std::make_shared<Veltrane::EnergyBoxColorTable>();
    table = std::make_shared<Veltrane::ObjectTable>();
    // The position in each list is the colour number, so type 5 finds Beam5 and Spark5, while -1
    // and 6 fall outside the table.
    for (int type = 0; type < 6; ++type) {
      engine::GameObject* beam = e.CreateTemplate("Beam" + std::to_string(type));
      beam->SetLayer(engine::kIgnoreRaycastLayer);
      auto* line = beam->AddComponent<engine::LineRenderer>();
      beam->AddComponent<Laser>()->SetLineRenderer(line);
      table->LaserTemplates.emplace_back(beam);
      engine::GameObject* spark = e.CreateTemplate("Spark" + std::to_string(type));
      spark->SetLayer(engine::kIgnoreRaycastLayer);
      table->LaserHitSparkTemplates.emplace_back(spark);
    }
    gameMgr = e.CreateGameObject("GameManager")->AddComponent<Veltrane::GameManager>();
    // Must happen before any launcher is set up, because Setup fetches its beam and spark
    // templates through the manager.
    gameMgr->SetObjectTable(table);

    launcherTpl = e.CreateTemplate("Launcher");
    // The grey 0.5 glow is a marker: a launcher that still shows it has not written its own glow
    // yet, which is how a test checks the idle frame.
    launcherTpl->AddComponent<engine::MeshRenderer>("launcher", std::make_shared<engine::Material>(
                                                                    engine::ShaderDescription("glow").AddColor(
                                                                        "_EmissiveColor", Color(0.5f, 0.5f, 0.5f))));
    launcherSettings = launcherTpl->AddComponent<LaserLauncher>();
    launcherSettings->SetKind(Veltrane::LASER_LAUNCHER);
    launcherSettings->SetEnergyBoxColorTable(colors);
    // Each launcher builds this many segments and as many sparks at Setup, so tests can index 0 to
    // 3 unless they change the count first.
    launcherSettings->SetLaserCount(4);
    engine::GameObject* point = e.CreateTemplate("LaunchPoint", &launcherTpl->transform());
    launcherSettings->SetLaunchPoint(&point->transform());

    mirrorTpl = e.CreateTemplate("Mirror");
    mirrorTpl->AddComponent<Reflector>()->SetKind(Veltrane::REFLECTOR);
    engine::GameObject* face = e.CreateTemplate("Face", &mirrorTpl->transform());
    // The box is 0.02 thick and centred on the mirror, so the surface a beam meets lies kFaceHalf
    // in front of the mirror's position.
    face->AddComponent<engine::BoxCollider>()->SetSize({1.f, 1.f, 2.f * kFaceHalf});

    targetTpl = e.CreateTemplate("Target");
    // Both colours start at 0.3, which differs from the active, inactive and dark-glow colours set
    // below, so a value the target wrote can be told from the untouched material.
    targetTpl->AddComponent<engine::MeshRenderer>(
        "target", std::make_shared<engine::Material>(engine::ShaderDescription("lit")
                                                         .AddColor("_BaseColor", Color(0.3f, 0.3f, 0.3f))
                                                         .AddColor("_EmissiveColor", Color(0.3f, 0.3f, 0.3f))));
    targetSettings = targetTpl->AddComponent<Focus>();
    targetSettings->SetKind(Veltrane::FOCUS);
    targetSettings->SetEnergyBoxColorTable(colors);
    targetSettings->SetActiveColor(Color(1.f, 1.f, 1.f));
    targetSettings->SetInactiveColor(Color(0.1f, 0.1f, 0.1f));
    targetSettings->SetInactiveEmissiveColor(Color(0.f, 0.f, 0.f));
    // The default box reaches half a unit from the centre: a target at z = 5 has its near face at
    // 4.5.
    e.CreateTemplate("Body", &targetTpl->transform())->AddComponent<engine::BoxCollider>();

    blockTpl = e.CreateTemplate("Block");
    blockTpl->AddComponent<Veltrane::Block>()->SetKind(Veltrane::BLOCK);
    e.CreateTemplate("Body", &blockTpl->transform())->AddComponent<engine::BoxCollider>();

    probeTpl = e.CreateTemplate("Probe");
    probeTpl->AddComponent<Probe>();
    e.CreateTemplate("Body", &probeTpl->transform())->AddComponent<engine::BoxCollider>();
  }

  void Step(int frames = 1) { world.Step(frames); }

  // The number is passed on unchecked, so tests can also ask for colours that do not exist.
  static std::shared_ptr<Veltrane::ObjectParam> Colour(int type) {
    auto p = std::make_shared<Veltrane::ObjectParam>();
    p->int1 = type;
    return p;
  }

  // Only creates the object. Setup is left to the caller, which lets a test pass a null manager or
  // a null record.
  engine::GameObject* Place(const engine::GameObject* tpl, const Vector3& pos, const engine::Quaternion& rot) {
    return Veltrane::ObjectCreator::CreateObject(tpl, pos, rot, Vector3(1.f));
  }

  // A launcher at `pos` firing along `forward`.
  LaserLauncher* AddLauncher(const Vector3& pos, const Vector3& forward, int type = 0) {
    auto* l = Place(launcherTpl, pos, engine::Math::LookRotation(forward))->GetComponent<LaserLauncher>();
    l->Setup(gameMgr, Colour(type));
    return l;
  }
  // A mirror at `pos` that turns a beam arriving along `in` into `out`.
  Reflector* AddMirror(const Vector3& pos, const Vector3& in, const Vector3& out) {
    // The normal lies halfway between the reversed incoming and the outgoing direction. For in
    // (0,0,1) and out (1,0,0) it is (0.707,0,-0.707). Both must be unit length and must differ, as
    // equal directions leave a zero vector to normalize.
    return AddMirrorFacing(pos, glm::normalize(out - in));
  }
  Reflector* AddMirrorFacing(const Vector3& pos, const Vector3& forward) {
    auto* m = Place(mirrorTpl, pos, engine::Math::LookRotation(forward))->GetComponent<Reflector>();
    m->Setup(gameMgr, nullptr);
    return m;
  }
  Focus* AddTarget(const Vector3& pos) {
    // The quaternion takes w first, so (1,0,0,0) means no rotation. Setup with the manager also
    // adds the target to focusCountMax().
    auto* f = Place(targetTpl, pos, engine::Quaternion(1, 0, 0, 0))->GetComponent<Focus>();
    f->Setup(gameMgr, nullptr);
    return f;
  }
  engine::GameObject* AddBlock(const Vector3& pos) {
    engine::GameObject* b = Place(blockTpl, pos, engine::Quaternion(1, 0, 0, 0));
    b->GetComponent<Veltrane::Block>()->Setup(gameMgr, nullptr);
    return b;
  }
  Probe* AddProbe(const Vector3& pos) {
    return Place(probeTpl, pos, engine::Quaternion(1, 0, 0, 0))->GetComponent<Probe>();
  }

  // An index past the end throws from at() and fails the test. Get() gives null once the segment
  // is destroyed, so the launcher and its current beam must still exist.
  static Laser* Segment(const LaserLauncher* l, size_t i) { return l->Lasers().at(i).Get(); }
  static engine::GameObject* Spark(const LaserLauncher* l, size_t i) { return l->LaserHitSparkObjects().at(i).Get(); }
  static bool SegmentOn(const LaserLauncher* l, size_t i) { return Segment(l, i)->gameObject()->activeSelf(); }
  static bool SparkOn(const LaserLauncher* l, size_t i) { return Spark(l, i)->activeSelf(); }
  // Segments and sparks shown now.
  static int SegmentsOn(const LaserLauncher* l) {
    int n = 0;
    for (size_t i = 0; i < l->Lasers().size(); ++i) n += SegmentOn(l, i) ? 1 : 0;
    return n;
  }
  static int SparksOn(const LaserLauncher* l) {
    int n = 0;
    for (size_t i = 0; i < l->LaserHitSparkObjects().size(); ++i) n += SparkOn(l, i) ? 1 : 0;
    return n;
  }
  // What the line renderer draws: point 1 in the segment's local space.
  static float DrawnLength(const LaserLauncher* l, size_t i) {
    // Segments run along their local z axis, so z alone is the length. This reads the rendered
    // line, whereas Length() asks the segment itself.
    return Segment(l, i)->lineRenderer()->GetPosition(1).z;
  }

  testing_support::World world;
  // Bound to the engine inside world, so world has to stay declared above it.
  engine::Engine& e = world.engine;
  // The launcher and target templates share this one table, so a colour edited here affects both.
  std::shared_ptr<Veltrane::EnergyBoxColorTable> colors;
  std::shared_ptr<Veltrane::ObjectTable> table;
  Veltrane::GameManager* gameMgr = nullptr;
  engine::GameObject* launcherTpl = nullptr;
  LaserLauncher* launcherSettings = nullptr;
  engine::GameObject* mirrorTpl = nullptr;
  engine::GameObject* targetTpl = nullptr;
  Focus* targetSettings = nullptr;
  engine::GameObject* blockTpl = nullptr;
  engine::GameObject* probeTpl = nullptr;
};

}  // namespace gimmick_test
