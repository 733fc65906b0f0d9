// Components attach behaviour and data to a GameObject. A Behaviour is a
// component the engine calls every frame. Concrete components declare
// ENGINE_COMPONENT(Type) so templates can copy them.
#pragma once

#include <memory>

#include "engine/core/ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class Component : public Trackable {
 public:
  Component() = default;
  Component(const Component& other) : Trackable(other) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject* gameObject() const { return m_gameObject; }
  Transform& transform() const;
  // True once attached to an object that lives in the world (not a template).
  bool IsLive() const;

  // A copy of this component with the same settings, for templates.
  virtual std::unique_ptr<Component> Clone() const = 0;

 protected:
  // Called when the component joins or leaves the live world; colliders and
  // renderers use these to register with their systems.
  virtual void OnAttach(Engine&) {}
  virtual void OnDetach(Engine&) {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* m_gameObject = nullptr;
  bool m_attached = false;
};

// The engine's per-frame callbacks, in the order it makes them:
// Awake once at creation (when first active), Start before the first
// Update, Update every frame, LateUpdate after every object's Update,
// OnDestroy when the object is reclaimed.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o), m_enabled(o.m_enabled) {}

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }
  bool isActiveAndEnabled() const;

 protected:
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_destroyCalled = false;
};

}  // namespace engine

#define ENGINE_COMPONENT(Type)                                          \
 public:                                                                \
  std::unique_ptr<::engine::Component> Clone() const override {         \
    return std::make_unique<Type>(*this);                               \
  }                                                                     \
                                                                        \
 private:
