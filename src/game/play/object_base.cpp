/*
 * Runs the shared life cycle of stage objects and their small scripted animations. The engine
 * callbacks call the overridable hooks, and Update then advances the active animation; when that
 * reports its end, ChangeAnimation starts the one it names as next. m_animations owns the
 * animations and m_activeAnimation merely points into it, so the two must be changed together. The
 * colour helpers all end in SetColor, which writes to the renderer's material.
 */
#include "game/play/object_base.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/audio/utility.h"
#include "game/play/game_manager.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

// DefaultTapAnimation

void DefaultTapAnimation::Setup(ObjectBase*) {}

// Clears what the last run left behind. Without this, m_done would still be true from an earlier
// bounce and the sequence would sit in _IDLE, ending the new run on its first update.
void DefaultTapAnimation::OnStart(ObjectBase*) {
  m_timer = 0.f;
  m_sequence = SCALE_DOWN;
  m_done = false;
}

bool DefaultTapAnimation::UpdateScale(ObjectBase* obj, float from, float to, float time) {
  const float reached = m_timer + engine::Time::deltaTime();
  // Clamped so the scale never overshoots the phase's end value. From 0.07 s, a 0.016 s frame
  // reaches 0.086, the timer stops at 0.08 and the scale is exactly `to`.
  m_timer = std::min(reached, time);
  const float s = Utillity::Easing::Linear(m_timer, time, from, to);
  if (obj) obj->transform().SetLocalScale({s, s, s});
  // The un-clamped sum decides, so a long frame ends the phase at once.
  return reached >= time;
}

bool DefaultTapAnimation::OnUpdate(ObjectBase* obj) {
  switch (m_sequence) {
    case _IDLE:
      break;
    case SCALE_DOWN:
      if (UpdateScale(obj, m_kDefaultScale, m_kSmallScale, m_kScaleDownTime)) {
        // Time beyond the phase's end is dropped, not carried over. At most one phase ends per
        // update, so the bounce takes at least three updates however long the frames are.
        m_timer = 0.f;
        m_sequence = SCALE_UP;
      }
      break;
    case SCALE_UP:
      if (UpdateScale(obj, m_kSmallScale, m_kBigScale, m_kScaleUpTime)) {
        m_timer = 0.f;
        m_sequence = BOUND;
      }
      break;
    case BOUND:
      if (UpdateScale(obj, m_kBigScale, m_kDefaultScale, m_kBoundTime)) {
        m_timer = 0.f;
        m_sequence = _IDLE;
        m_done = true;
      }
      break;
  }
  return m_done;
}

// ObjectBase

ObjectBase::ObjectBase(const ObjectBase& other)
    : engine::Behaviour(other),
      m_animator(other.m_animator),
      m_renderer(other.m_renderer),
      m_kind(other.m_kind),
      m_parentObject(other.m_parentObject),
      m_isMoving(other.m_isMoving),
      m_isRotating(other.m_isRotating),
      m_gameMgrRef(other.m_gameMgrRef),
      m_shineCircleParticle(other.m_shineCircleParticle) {}

ObjectBase::~ObjectBase() = default;

void ObjectBase::SetAnimator(engine::Animator* animator) { m_animator = animator; }
void ObjectBase::SetRenderer(engine::Renderer* renderer) { m_renderer = renderer; }
void ObjectBase::SetShineCircleParticle(engine::ParticleSystem* particle) { m_shineCircleParticle = particle; }
void ObjectBase::SetGameMgrRef(GameManager* gameMgr) { m_gameMgrRef = gameMgr; }
GameManager* ObjectBase::GameMgrRef() const { return m_gameMgrRef.Get(); }

void ObjectBase::Awake() {
  // Runs before SetupAnimation, which empties the list, so animations added in OnAwake would not
  // survive.
  OnAwake();
  SetupAnimation();
  SetShineCircleParticleEnable(false);
}

void ObjectBase::Update() {
  // The hook comes first, so a scale written by the animation overrides one set in OnUpdate in the
  // same frame.
  OnUpdate();
  UpdateAnimation();
}

void ObjectBase::LateUpdate() { OnLateUpdate(); }

void ObjectBase::OnDestroy() { OnDestroyObject(); }

void ObjectBase::Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param) {
  (void)param;
  // An override that does not call this base version has to store the game manager itself, or
  // GameMgrRef() keeps its earlier value.
  m_gameMgrRef = gameMgr;
}

void ObjectBase::DestroySceneObject(float time) {
  if (engine::Engine* e = gameObject() ? gameObject()->engine() : nullptr) e->Destroy(gameObject(), time);
}

engine::Vector3 ObjectBase::GetForward() const { return transform().forward(); }

engine::Vector3 ObjectBase::GetPosition() const { return transform().position(); }

void ObjectBase::SetShineCircleParticleEnable(bool enabled) {
  if (engine::ParticleSystem* p = m_shineCircleParticle.Get()) p->gameObject()->SetActive(enabled);
}

void ObjectBase::SetActive(bool enable) { gameObject()->SetActive(enable); }

// Changes only the alpha; the object stays active and keeps updating, unlike with
// SetActive(false).
void ObjectBase::SetVisible(bool enable) { SetAlpha(enable ? 1.f : 0.f); }

void ObjectBase::SetAlpha(float alpha) {
  engine::Renderer* renderer = m_renderer.Get();
  if (!renderer) return;
  const engine::Material* material = renderer->material();
  if (!material) return;
  const engine::Color c = material->mainColor();
  SetColor({c.r, c.g, c.b, alpha});
}

void ObjectBase::SetColor(const engine::Color& color) {
  engine::Renderer* renderer = m_renderer.Get();
  if (!renderer) {
    DebugLog::WarningLog("Warning - ObjectBase::SetColor() - Renderer is null...");
    return;
  }
  engine::Material* material = renderer->material();
  if (!material) {
    DebugLog::WarningLog("Warning - ObjectBase::SetColor() - Material is null...");
    return;
  }
  // Looked up once and shared by every object. A material without this property is left unchanged,
  // with no warning.
  static const int kColor = engine::Material::PropertyToID("_Color");
  if (material->HasProperty(kColor)) material->SetColor(kColor, color);
}

void ObjectBase::PlayAnimation(std::string_view animationName, float normalizeTransitionTime) {
  engine::Animator* animator = m_animator.Get();
  if (!animator || animationName.empty()) return;
  animator->CrossFade(animationName, normalizeTransitionTime);
}

void ObjectBase::PlayVibration() { Utillity::Utility::PlayViblation(); }

void ObjectBase::SetupAnimation() {
  // Clearing the list destroys the animations, so the raw pointer is dropped first and never
  // dangles.
  m_activeAnimation = nullptr;
  m_animations.clear();
  // The position in the list must equal the E_KIND value: DEFAULT is 0 and so goes in first.
  m_animations.push_back(std::make_unique<DefaultAnimation>());
  for (auto& animation : m_animations)
    if (animation) animation->Setup(this);
  ChangeAnimation(AnimationBase::DEFAULT);
}

void ObjectBase::ChangeAnimation(AnimationBase::E_KIND kind) {
  // A kind past the list has no animation: warn as for a missing one, and
  // keep the current animation rather than reading outside the list.
  const auto index = static_cast<size_t>(kind);
  if (kind < 0 || index >= m_animations.size()) {
    DebugLog::WarningLog("Warning - ObjectBase::ChangeAnimation() - NewAnimation is null...");
    return;
  }
  m_activeAnimation = m_animations[index].get();
  // An empty slot, unlike an out-of-range kind, leaves no active animation, and UpdateAnimation
  // then warns every frame until another one is set.
  if (!m_activeAnimation) {
    DebugLog::WarningLog("Warning - ObjectBase::ChangeAnimation() - NewAnimation is null...");
    return;
  }
  m_activeAnimation->OnStart(this);
}

void ObjectBase::UpdateAnimation() {
  if (!m_activeAnimation) {
    DebugLog::WarningLog("Warning - ObjectBase::UpdateAnimation() - ActiveAnimation is null...");
    return;
  }
  // The next animation gets its OnStart in this frame and its first OnUpdate in the following one.
  if (m_activeAnimation->OnUpdate(this)) ChangeAnimation(m_activeAnimation->GetNextAnimationKind());
}

}  // namespace Veltrane
