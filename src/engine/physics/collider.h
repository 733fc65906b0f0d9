// Colliders give a scene object a shape that ray casts can hit. A collider
// lives in its object's local space, so the object's world placement
// (position, rotation, scale, and its parents') moves and shapes it. Live
// colliders register with the engine's PhysicsWorld when they join the
// world and leave it when they are reclaimed; template colliders never
// register. A collider is seen by ray casts only while it is enabled and its
// object is active in the hierarchy and not marked for destruction.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;

// Where a ray enters a collider.
struct RayIntersection {
  float distance = 0.f;  // along the unit ray, in world units
  Vector3 normal{0.f};   // world-space unit normal of the surface entered
};

class Collider : public Component {
 public:
  Collider() = default;
  // A copy has the same settings but is not registered anywhere yet.
  Collider(const Collider& o) : Component(o), m_enabled(o.m_enabled) {}
  ~Collider() override;

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }

  // Live, enabled, on an object active in the hierarchy and not being
  // destroyed: what a ray cast checks before it looks at the shape.
  bool IsQueryable() const;

  // Whether the ray from `origin` along the unit vector `direction` enters
  // this shape within `maxDistance`. A ray that starts inside the shape
  // (or on its surface heading out) does not hit it: a beam reflected off a
  // surface must not hit that same surface again at distance zero.
  virtual bool IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                            RayIntersection& out) const = 0;

 protected:
  void OnAttach(Engine& engine) override;
  void OnDetach(Engine& engine) override;

 private:
  bool m_enabled = true;
  PhysicsWorld* m_world = nullptr;  // set while registered
};

// An axis-aligned box in its object's local space; rotation and non-uniform
// scale of the object turn and stretch it.
class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  const Vector3& center() const { return m_center; }
  void SetCenter(const Vector3& c) { m_center = c; }
  // Edge lengths in local units; the sign of a component is ignored.
  const Vector3& size() const { return m_size; }
  void SetSize(const Vector3& s) { m_size = s; }

  bool IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                    RayIntersection& out) const override;

 private:
  Vector3 m_center{0.f};
  Vector3 m_size{1.f};
};

// A sphere around a local centre. It stays a sphere under any scale: its
// radius grows with the largest absolute axis of the object's world scale.
class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  const Vector3& center() const { return m_center; }
  void SetCenter(const Vector3& c) { m_center = c; }
  // Local radius; the sign is ignored.
  float radius() const { return m_radius; }
  void SetRadius(float r) { m_radius = r; }

  bool IntersectRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                    RayIntersection& out) const override;

 private:
  Vector3 m_center{0.f};
  float m_radius = 0.5f;
};

}  // namespace engine
