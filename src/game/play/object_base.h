// The base of every object that can stand in a stage: launchers, mirrors,
// blocks, targets, carriers and the beam segments. It fixes the life cycle
// the engine drives (OnAwake at creation, OnUpdate then the scripted
// animation every frame, OnLateUpdate after every object's update,
// OnDestroyObject at destruction), the single Setup entry through which the
// stage manager or a carrier hands over the game manager and the parameter
// record, and the hooks through which taps, lasers and carriers reach an
// object. Derived classes override the hooks, never the engine callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/stage/object_kind.h"
#include "game/stage/object_param.h"

namespace engine {
class Animator;
class ParticleSystem;
class Renderer;
}  // namespace engine

namespace Veltrane {

class GameManager;
class ObjectBase;

// A small scripted animation of an object, run every frame while it is the
// object's active animation. OnUpdate answers true when it has finished;
// the object then changes to GetNextAnimationKind().
class AnimationBase {
 public:
  // Also the index of each animation in ObjectBase::m_animations.
  enum E_KIND : int32_t {
    DEFAULT = 0,
    DEFAULT_TAP = 1,
  };

  virtual ~AnimationBase() = default;

  virtual bool CanChange() const { return true; }
  virtual void Setup(ObjectBase*) {}
  virtual void OnStart(ObjectBase*) {}
  virtual bool OnUpdate(ObjectBase*) { return false; }
  virtual E_KIND GetNextAnimationKind() const { return DEFAULT; }
};

// Never finishes: an object in it stays in it.
class DefaultAnimation : public AnimationBase {};

// A squash and bounce of the object's scale: 1.0 -> 0.8 -> 1.2 -> 1.0, each
// phase 0.08 s of linear easing, after which it hands back to DEFAULT.
class DefaultTapAnimation : public AnimationBase {
 public:
  enum E_SEQUENCE : int32_t {
    _IDLE = 0,
    SCALE_DOWN = 1,
    SCALE_UP = 2,
    BOUND = 3,
  };

  void Setup(ObjectBase* obj) override;
  void OnStart(ObjectBase* obj) override;
  // One step of the current phase; answers whether the bounce is over.
  bool OnUpdate(ObjectBase* obj) override;

  float timer() const { return m_timer; }
  E_SEQUENCE sequence() const { return m_sequence; }
  bool done() const { return m_done; }

 private:
  // Eases the scale from `from` to `to` over `time`; answers whether this
  // step reached the end of the phase.
  bool UpdateScale(ObjectBase* obj, float from, float to, float time);

  static constexpr float m_kDefaultScale = 1.0f;
  static constexpr float m_kSmallScale = 0.8f;
  static constexpr float m_kBigScale = 1.2f;
  static constexpr float m_kScaleDownTime = 0.08f;
  static constexpr float m_kScaleUpTime = 0.08f;
  static constexpr float m_kBoundTime = 0.08f;

  float m_timer = 0.f;
  E_SEQUENCE m_sequence = _IDLE;
  bool m_done = false;
};

class ObjectBase : public engine::Behaviour {
 public:
  ObjectBase() = default;
  // Templates are copied component by component. A copy takes the settings
  // and references (remapped by the engine) but none of the animation state:
  // every object builds its own animations when it wakes.
  ObjectBase(const ObjectBase& other);
  ~ObjectBase() override;

  // Properties.
  OBJECT_KIND Kind() const { return m_kind; }
  bool IsMoving() const { return m_isMoving; }
  void SetIsMoving(bool moving) { m_isMoving = moving; }
  bool IsRotating() const { return m_isRotating; }
  void SetIsRotating(bool rotating) { m_isRotating = rotating; }

  // Template settings, filled by content/ the way an editor fills a
  // template. The shine-circle emitter must sit on a child object: hiding
  // the marker deactivates the emitter's object.
  void SetKind(OBJECT_KIND kind) { m_kind = kind; }
  void SetAnimator(engine::Animator* animator);
  void SetRenderer(engine::Renderer* renderer);
  void SetShineCircleParticle(engine::ParticleSystem* particle);
  void SetGameMgrRef(GameManager* gameMgr);

  // Virtual operations, in the order of their slots.
 protected:
  virtual void OnAwake() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDestroyObject() {}

 public:
  // Called once, right after creation, by whoever created the object.
  // `param` may be null; the base keeps only the game manager.
  virtual void Setup(GameManager* gameMgr, std::shared_ptr<ObjectParam> param);
  virtual void OnTapEnter() {}
  virtual void OnTapStay(const engine::Vector3& moveVector) { (void)moveVector; }
  virtual void OnTapExit() {}
  // Whether a laser travelling along `rayDir` bounces off this object.
  virtual bool CanReflect(const engine::Vector3& rayDir) {
    (void)rayDir;
    return false;
  }
  // The beam of launcher `obj` reaches this object in this frame.
  virtual void OnHitLaser(ObjectBase* obj) { (void)obj; }
  virtual void OnStartDriveContainer() {}
  virtual void OnEndDriveContainer() {}
  virtual void SetupShineCircleParticle(bool enabled) { (void)enabled; }
  // True while a carrier is moving or turning.
  virtual bool IsDriving() { return false; }

  // Non-virtual operations.
  void DestroySceneObject(float time);
  engine::Vector3 GetForward() const;
  engine::Vector3 GetPosition() const;
  void SetParentObject(ObjectBase* obj) { m_parentObject = obj; }
  void SetShineCircleParticleEnable(bool enabled);

 protected:
  GameManager* GameMgrRef() const;

  void SetActive(bool enable);
  void SetVisible(bool enable);
  // Keeps the main colour's red, green and blue and sets its alpha.
  void SetAlpha(float alpha);
  // Sets "_Color" of the renderer's own material when it has one.
  void SetColor(const engine::Color& color);
  void PlayAnimation(std::string_view animationName, float normalizeTransitionTime);
  void PlayVibration();
  void SetupAnimation();
  void ChangeAnimation(AnimationBase::E_KIND kind);
  void UpdateAnimation();

 private:
  // The engine's callbacks, the same life cycle for every object.
  void Awake() final;
  void Update() final;
  void LateUpdate() final;
  void OnDestroy() final;

  // Fields in declaration order.
  engine::Ref<engine::Animator> m_animator;
  engine::Ref<engine::Renderer> m_renderer;
  OBJECT_KIND m_kind = _NONE;

 protected:
  // The carrier that holds this object, if any.
  engine::Ref<ObjectBase> m_parentObject;

 private:
  bool m_isMoving = false;
  bool m_isRotating = false;
  engine::Ref<GameManager> m_gameMgrRef;

 protected:
  // Owned by m_animations.
  AnimationBase* m_activeAnimation = nullptr;
  // Indexed by AnimationBase::E_KIND.
  std::vector<std::unique_ptr<AnimationBase>> m_animations;

 private:
  engine::Ref<engine::ParticleSystem> m_shineCircleParticle;
};

}  // namespace Veltrane
