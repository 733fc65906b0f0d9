#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {

// Whether the ray can reach a sphere of `radius` around `center` within
// `maxDistance`: a cheap test that spares the box its matrix inverse.
bool MayReachSphere(const Vector3& origin, const Vector3& dir, const Vector3& center, float radius,
                    float maxDistance) {
  // Slack so rounding never rejects a ray that grazes the real shape.
  const float r = radius * 1.0001f + 1e-5f;
  const Vector3 v = center - origin;
  const float along = glm::dot(v, dir);
  if (along + r < 0.f || along - r > maxDistance) return false;
  // From the perpendicular itself: |v|^2 - along^2 loses the answer to
  // rounding when the sphere is small and far away.
  const Vector3 off = v - dir * along;
  return glm::dot(off, off) <= r * r;
}

// A transform's world placement as a 3x3 linear part and a translation,
// with the world scale (product of the local scales up the chain). Built
// here rather than from Transform's 4x4 matrices: a ray cast needs it for
// every collider, and this costs a fraction of the general matrix chain.
struct WorldPlacement {
  glm::mat3 linear{1.f};
  Vector3 translation{0.f};
  Vector3 scale{1.f};

  Vector3 Point(const Vector3& local) const { return linear * local + translation; }
};

WorldPlacement PlacementOf(const Transform& leaf) {
  WorldPlacement w;
  for (const Transform* t = &leaf; t; t = t->parent()) {
    glm::mat3 local = glm::mat3_cast(t->localRotation());
    const Vector3& s = t->localScale();
    local[0] *= s.x;
    local[1] *= s.y;
    local[2] *= s.z;
    w.translation = local * w.translation + t->localPosition();
    w.linear = local * w.linear;
    w.scale *= s;
  }
  return w;
}

}  // namespace

Collider::~Collider() {
  // Normally OnDetach has already run; never leave a dangling entry behind.
  if (m_world) m_world->Remove(this);
}

bool Collider::IsQueryable() const {
  const GameObject* go = gameObject();
  return m_enabled && go && go->engine() && go->activeInHierarchy() && !go->IsDestroyed();
}

void Collider::OnAttach(Engine& engine) {
  if (m_world) return;
  m_world = &engine.Get<PhysicsWorld>();
  m_world->Add(this);
}

void Collider::OnDetach(Engine&) {
  if (!m_world) return;
  m_world->Remove(this);
  m_world = nullptr;
}

bool BoxCollider::IntersectRay(const Vector3& origin, const Vector3& dir, float maxDistance,
                               RayIntersection& out) const {
  const WorldPlacement w = PlacementOf(transform());
  const glm::mat3& a = w.linear;
  const Vector3 half = glm::abs(m_size) * 0.5f;
  const Vector3 worldCenter = w.Point(m_center);
  const float bound = glm::length(a[0]) * half.x + glm::length(a[1]) * half.y + glm::length(a[2]) * half.z;
  if (!MayReachSphere(origin, dir, worldCenter, bound, maxDistance)) return false;

  // A scale of zero flattens the box into something a ray cannot enter.
  const float det = glm::determinant(a);
  if (!(std::abs(det) > 0.f) || !std::isfinite(det)) return false;
  const glm::mat3 inv = glm::inverse(a);

  // In the box's own frame, centred on the box. The local direction is not
  // unit length, which keeps t a world distance along the world ray.
  const Vector3 lo = inv * (origin - worldCenter);
  const Vector3 ld = inv * dir;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (ld[i] == 0.f) {
      if (std::abs(lo[i]) > half[i]) return false;  // parallel and outside this slab
      continue;
    }
    float t0 = (-half[i] - lo[i]) / ld[i];
    float t1 = (half[i] - lo[i]) / ld[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = i;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  // tEnter < 0: the ray starts inside (or leaves through the face it sits on).
  if (enterAxis < 0 || tEnter < 0.f || tEnter > maxDistance) return false;

  Vector3 localNormal(0.f);
  localNormal[enterAxis] = ld[enterAxis] > 0.f ? -1.f : 1.f;
  // Normals map with the inverse transpose, so they stay perpendicular to
  // faces stretched by non-uniform scale.
  out.distance = tEnter;
  out.normal = glm::normalize(glm::transpose(inv) * localNormal);
  return true;
}

bool SphereCollider::IntersectRay(const Vector3& origin, const Vector3& dir, float maxDistance,
                                  RayIntersection& out) const {
  const WorldPlacement w = PlacementOf(transform());
  const Vector3 scale = glm::abs(w.scale);
  const float r = std::abs(m_radius) * std::max({scale.x, scale.y, scale.z});
  if (!(r > 0.f) || !std::isfinite(r)) return false;
  const Vector3 center = w.Point(m_center);

  const Vector3 v = origin - center;
  const float b = glm::dot(v, dir);
  const float c = glm::dot(v, v) - r * r;
  // c <= 0: the ray starts inside or on the sphere, which it does not hit.
  if (c <= 0.f || b >= 0.f) return false;
  const float disc = b * b - c;
  if (disc < 0.f) return false;
  // Near root as c / far root: no cancellation when the sphere is small and
  // far away.
  const float dist = c / (-b + std::sqrt(disc));
  if (dist > maxDistance) return false;
  out.distance = dist;
  out.normal = glm::normalize(origin + dir * dist - center);
  return true;
}

}  // namespace engine
