// Ray casts against the colliders of the live world. PhysicsWorld is the
// engine subsystem that keeps every registered collider in registration
// order (Engine::Get<PhysicsWorld>()); the Physics facade casts against the
// current engine's world, the way game code calls it (taps from the camera,
// laser segments).
//
// A ray hits the nearest collider it enters, within the maximum distance
// (a hit exactly at the maximum counts), among colliders whose object's
// layer is in the mask. Colliders the ray starts inside are not hit. Two
// colliders entered at the same distance: the one registered first wins.
// A zero or non-finite direction, a non-finite origin, or a negative or NaN
// maximum distance hits nothing. A ray cast allocates nothing.
#pragma once

#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"

namespace engine {

struct RaycastHit {
  Vector3 point{0.f};   // world space
  Vector3 normal{0.f};  // world-space unit normal of the surface hit
  float distance = 0.f;  // from the ray's origin to `point`
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's object's transform
};

class PhysicsWorld : public Subsystem {
 public:
  PhysicsWorld() { m_colliders.reserve(256); }

  // On a miss `hit` is reset to an empty RaycastHit.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(),
               int layerMask = kDefaultRaycastLayers) const;

  // Registered colliders in registration order, usable or not.
  const std::vector<Collider*>& colliders() const { return m_colliders; }

 private:
  friend class Collider;
  void Add(Collider* c);
  void Remove(Collider* c);

  std::vector<Collider*> m_colliders;
};

namespace Physics {

// Against the current engine's world; false when there is no engine.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
             float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kDefaultRaycastLayers);
bool Raycast(const Vector3& origin, const Vector3& direction,
             float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kDefaultRaycastLayers);

}  // namespace Physics
}  // namespace engine
