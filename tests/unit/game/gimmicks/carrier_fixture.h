// Shared by the carrier tests: a headless world at 60 fps with a game
// manager whose object table holds probe children of several kinds and the
// three carriers built the way content/ builds their templates, a stage
// manager to place carriers from stage data, and a finger that keeps tapping.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/audio/sound_manager.h"
#include "game/gimmicks/move_container.h"
#include "game/gimmicks/rotate_container.h"
#include "game/gimmicks/rotate_table_container.h"
#include "game/play/game_manager.h"
#include "game/play/object_base.h"
#include "game/play/object_creator.h"
#include "game/play/stage_manager.h"
#include "game/stage/object_table.h"
#include "game/stage/stage_data.h"
#include "support/world.h"

namespace carrier_test {

using engine::Quaternion;
using engine::Vector3;
using Veltrane::MoveContainer;
using Veltrane::OBJECT_KIND;
using Veltrane::ObjectBase;
using Veltrane::ObjectParam;
using Veltrane::PlacementRotateTableContainer;
using Veltrane::RotateContainer;
using Veltrane::RotateTableContainer;
using Dir = PlacementRotateTableContainer::POSITION_DIR;

// A carried gimmick that records what its carrier tells it, and passes its
// taps up to the carrier as every real gimmick does.
class DriveProbe : public ObjectBase {
  ENGINE_COMPONENT(DriveProbe)
 public:
  std::vector<int64_t> startFrames;
  std::vector<int64_t> endFrames;
  bool isDriven = false;
  bool movingAtStart = false;
  int setupCalls = 0;
  std::shared_ptr<ObjectParam> receivedParam;

  ObjectBase* carrier() const { return m_parentObject.Get(); }

  void Setup(Veltrane::GameManager* gameMgr, std::shared_ptr<ObjectParam> param) override {
    ObjectBase::Setup(gameMgr, param);
    ++setupCalls;
    receivedParam = std::move(param);
  }
  void OnStartDriveContainer() override {
    startFrames.push_back(engine::Time::frameCount());
    movingAtStart = IsMoving();
    isDriven = true;
  }
  void OnEndDriveContainer() override {
    endFrames.push_back(engine::Time::frameCount());
    isDriven = false;
  }
  void OnTapEnter() override {
    if (ObjectBase* c = carrier()) c->OnTapEnter();
  }

 protected:
  // Room for the hooks up front, so recording them allocates nothing.
  void OnAwake() override {
    startFrames.reserve(16);
    endFrames.reserve(16);
  }
};

// Taps its target on every frame while held, like a finger kept on it.
class Finger : public engine::Behaviour {
  ENGINE_COMPONENT(Finger)
 public:
  engine::Ref<ObjectBase> target;
  bool held = false;

 protected:
  void Update() override {
    if (ObjectBase* t = target.Get(); t && held) t->OnTapEnter();
  }
};

inline void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, eps) << what << " x";
  EXPECT_NEAR(a.y, b.y, eps) << what << " y";
  EXPECT_NEAR(a.z, b.z, eps) << what << " z";
}

// Degrees between two rotations, accurate for tiny angles too (an arc
// cosine of the dot product is not).
inline float AngleBetween(const Quaternion& a, const Quaternion& b) {
  const Quaternion d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  const float s = glm::length(Vector3(d.x, d.y, d.z));
  return 2.f * std::atan2(s, std::abs(d.w)) * engine::Math::kRad2Deg;
}

inline Quaternion Yaw(float degrees) { return engine::Math::AngleAxis(degrees, Vector3(0.f, 1.f, 0.f)); }

inline std::shared_ptr<engine::Material> TrackMaterial() {
  return std::make_shared<engine::Material>(engine::ShaderDescription("Glint/Track")
                                                .AddVector("_Tiling", {1.f, 1.f, 0.f, 0.f})
                                                .AddVector("_ScrollSpeed", {0.f, 0.f, 0.f, 0.f})
                                                .AddFloat("_IsReverse", 0.f));
}

class CarrierWorld {
 public:
  CarrierWorld() {
    engine::GameObject* obj = w.engine.CreateGameObject("GameManager");
    gm = obj->AddComponent<Veltrane::GameManager>();
    gm->SetObjectTable(table);
  }

  // A probe template of `kind`, with a shine-circle marker on a child.
  engine::GameObject* AddProbeTemplate(OBJECT_KIND kind) {
    engine::GameObject* tpl = w.engine.CreateTemplate("Probe" + std::to_string(kind));
    auto* probe = tpl->AddComponent<DriveProbe>();
    probe->SetKind(kind);
    auto* shine = w.engine.CreateTemplate("Shine", &tpl->transform());
    probe->SetShineCircleParticle(shine->AddComponent<engine::ParticleSystem>());
    table->ObjectTemplates.emplace_back(tpl);
    return tpl;
  }

  // Two move points as its first children, the track line on the root.
  engine::GameObject* AddMoveContainerTemplate(std::shared_ptr<engine::Material> material = TrackMaterial()) {
    engine::GameObject* tpl = w.engine.CreateTemplate("MoveContainer");
    auto* line = tpl->AddComponent<engine::LineRenderer>();
    line->SetUseWorldSpace(true);
    if (material) line->SetSharedMaterial(std::move(material));
    auto* mc = tpl->AddComponent<MoveContainer>();
    mc->SetKind(Veltrane::MOVE_CONTAINER);
    auto* p0 = w.engine.CreateTemplate("MovePoint0", &tpl->transform());
    auto* p1 = w.engine.CreateTemplate("MovePoint1", &tpl->transform());
    mc->SetMovePoints({&p0->transform(), &p1->transform()});
    mc->SetLineRenderer(line);
    table->ObjectTemplates.emplace_back(tpl);
    return tpl;
  }

  engine::GameObject* AddRotateContainerTemplate() {
    engine::GameObject* tpl = w.engine.CreateTemplate("RotateContainer");
    auto* rc = tpl->AddComponent<RotateContainer>();
    rc->SetKind(Veltrane::ROTATE_CONTAINER);
    auto* shine = w.engine.CreateTemplate("Shine", &tpl->transform());
    rc->SetShineCircleParticle(shine->AddComponent<engine::ParticleSystem>());
    table->ObjectTemplates.emplace_back(tpl);
    return tpl;
  }

  // A turning root, the three decorative pieces, six spoke lines.
  engine::GameObject* AddTableTemplate() {
    engine::GameObject* tpl = w.engine.CreateTemplate("RotateTableContainer");
    auto* tc = tpl->AddComponent<RotateTableContainer>();
    tc->SetKind(Veltrane::ROTATE_TABLE_CONTAINER);
    engine::Transform& t = tpl->transform();
    tc->SetChildGimmickRoot(&w.engine.CreateTemplate("ChildRoot", &t)->transform());
    tc->SetVertexTransform(&w.engine.CreateTemplate("Vertex", &t)->transform());
    tc->SetEdgeTransform(&w.engine.CreateTemplate("Edge", &t)->transform());
    tc->SetFaceTransform(&w.engine.CreateTemplate("Face", &t)->transform());
    std::vector<engine::GameObject*> lines;
    for (int i = 0; i < RotateTableContainer::CONTENT_GIMMICK_COUNT; ++i) {
      engine::GameObject* line = w.engine.CreateTemplate("Line" + std::to_string(i), &t);
      line->AddComponent<engine::LineRenderer>()->SetUseWorldSpace(true);
      lines.push_back(line);
    }
    tc->SetChildGimmickLineObjects(lines);
    auto* shine = w.engine.CreateTemplate("Shine", &t);
    tc->SetShineCircleParticle(shine->AddComponent<engine::ParticleSystem>());
    table->ObjectTemplates.emplace_back(tpl);
    return tpl;
  }

  // Creates an object as the stage manager places one.
  template <class T>
  T* Place(engine::GameObject* tpl, const Vector3& position = Vector3(0.f),
           const Vector3& euler = Vector3(0.f), engine::Transform* parent = nullptr) {
    engine::GameObject* obj =
        Veltrane::ObjectCreator::CreateObject(tpl, parent, position, engine::Math::Euler(euler), Vector3(1.f));
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  // Builds `data` with a real stage manager; the objects exist once this
  // returns and have not had a frame of their own yet.
  Veltrane::StageManager* BuildStage(std::shared_ptr<Veltrane::StageData> data) {
    engine::GameObject* obj = w.engine.CreateGameObject("StageManager");
    auto* sm = obj->AddComponent<Veltrane::StageManager>();
    engine::GameObject* root = w.engine.CreateGameObject("ObjectRoot", &obj->transform());
    sm->SetGameManager(gm);
    sm->SetObjectRoot(&root->transform());
    sm->SetStageInfo(std::move(data), 0, 0);
    w.Step();
    return sm;
  }

  // Behaviours run in creation order, so a finger made before a carrier taps
  // before the carrier's frame step, one made after it taps after.
  Finger* AddFinger(ObjectBase* target) {
    auto* f = w.engine.CreateGameObject("Finger")->AddComponent<Finger>();
    f->target = target;
    return f;
  }

  // Switches effect sounds on and answers the clip carriers should play.
  std::shared_ptr<engine::AudioClip> EnableDriveSound() {
    Veltrane::SoundManager::SetPlaySEEnabled(true);
    return engine::AudioClip::Tone("Drive", 440.f, 1.f, 0.5f);
  }
  // How many effect voices play `clip` on behalf of `owner`.
  static int VoicesPlaying(const std::shared_ptr<engine::AudioClip>& clip, const engine::Transform* owner) {
    int n = 0;
    for (const auto& ref : Veltrane::SoundManager::Instance()->seList()) {
      const Veltrane::SoundObject* voice = ref.Get();
      if (voice && voice->IsPlaying() && voice->owner() == owner && voice->audioSource() &&
          voice->audioSource()->clip() == clip)
        ++n;
    }
    return n;
  }

  // First, so that it hears everything the world says.
  engine::LogCapture log;
  testing_support::World w;
  std::shared_ptr<Veltrane::ObjectTable> table = std::make_shared<Veltrane::ObjectTable>();
  Veltrane::GameManager* gm = nullptr;
};

}  // namespace carrier_test
