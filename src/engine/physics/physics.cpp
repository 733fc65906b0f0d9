/*
 * Answers ray casts by asking each registered collider in turn where the ray enters it. A cast
 * rejects unusable input, brings the direction to unit length, then walks the list once, shrinking
 * its reach to the nearest hit so far. The free functions forward to the current engine's world.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// A collider already in the list keeps its place, so its rank in ties does not change.
void PhysicsWorld::Add(Collider* c) {
  if (std::find(m_colliders.begin(), m_colliders.end(), c) == m_colliders.end()) m_colliders.push_back(c);
}

void PhysicsWorld::Remove(Collider* c) {
  // Keeps the order: ties between colliders go to the earliest registered.
  auto it = std::find(m_colliders.begin(), m_colliders.end(), c);
  if (it != m_colliders.end()) m_colliders.erase(it);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask) const {
  hit = RaycastHit{};
  if (!(maxDistance >= 0.f)) return false;  // also NaN
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
  // Scaled by the largest component first, so tiny and huge directions
  // normalise without underflow or overflow.
  const float largest = std::max({std::abs(direction.x), std::abs(direction.y), std::abs(direction.z)});
  if (!(largest > 0.f) || !std::isfinite(largest)) return false;
  // For example (0, 3e-30, 4e-30) becomes (0, 0.75, 1) and then (0, 0.6, 0.8); squared as given,
  // it would underflow to zero.
  const Vector3 dir = glm::normalize(direction / largest);

  Collider* best = nullptr;
  RayIntersection nearest;
  float limit = maxDistance;
  for (Collider* c : m_colliders) {
    // IsQueryable goes first because it also establishes that there is a game object to read the
    // layer from.
    if (!c->IsQueryable() || !LayerInMask(c->gameObject()->layer(), layerMask)) continue;
    RayIntersection r;
    if (!c->IntersectRay(origin, dir, limit, r)) continue;
    if (best && r.distance >= nearest.distance) continue;  // a tie stays with the earlier collider
    best = c;
    nearest = r;
    // After a hit at 5, a box entered at 8 fails inside its own IntersectRay. An equal distance
    // still passes there, hence the tie test above.
    limit = r.distance;
  }
  if (!best) return false;
  hit.point = origin + dir * nearest.distance;
  hit.normal = nearest.normal;
  hit.distance = nearest.distance;
  hit.collider = best;
  hit.transform = &best->transform();
  return true;
}

namespace Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
  Engine* e = Engine::Current();
  if (!e) {
    hit = RaycastHit{};
    return false;
  }
  return e->Get<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
  RaycastHit unused;
  return Raycast(origin, direction, unused, maxDistance, layerMask);
}

}  // namespace Physics
}  // namespace engine
