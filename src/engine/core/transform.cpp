/*
 * Keeps a tree of placements in which only local position, rotation and scale are stored. World
 * values are worked out on each call by walking up the parents, so a change to an ancestor shows
 * at once and nothing needs refreshing. World setters convert their argument into the parent's
 * space and store the local result. A child's parent pointer and its parent's child list must
 * change together, as the sibling searches rely on finding the child there.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  // A root has no sibling list and reports 0.
  if (!m_parent) return 0;
  auto& sib = m_parent->m_children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the removal, so the index means the final place: moving A to 2 in A, B, C gives
  // B, C, A.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

// Counts the transform itself as its own ancestor, which lets SetParent reject parenting to itself
// with the same test.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::Find(const char* name) const {
  for (Transform* c : m_children)
    if (c->m_gameObject->name() == name) return c;
  return nullptr;
}

void Transform::DetachFromParent() {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Live objects and templates never mix in one hierarchy.
  if (parent && parent->m_gameObject->engine() != m_gameObject->engine()) return;
  // Read before the parent changes, because these values depend on the old chain.
  const Vector3 pos = position();
  const Quaternion rot = rotation();
  const Vector3 scale = lossyScale();
  DetachFromParent();
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
    // A parent scale of 0 on an axis cannot be divided out, so the world scale is stored there
    // unchanged.
    auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
    m_localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  }
  m_gameObject->RefreshActiveInHierarchy();
}

Matrix4 Transform::localToWorldMatrix() const {
  // Applies scale first, then rotation, then translation: with position (5, 0, 0), scale 2 and no
  // rotation, the local point (1, 0, 0) lands on (7, 0, 0).
  Matrix4 m = glm::translate(Matrix4(1.f), m_localPosition) * glm::mat4_cast(m_localRotation) *
              glm::scale(Matrix4(1.f), m_localScale);
  return m_parent ? m_parent->localToWorldMatrix() * m : m;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& p) {
  // Under an unrotated parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) is stored as
  // (2, 0, 0).
  m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left. Normalising stops
  // rounding errors from building up over repeated turns.
  m_localRotation = glm::normalize(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * Vector4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * Vector4(world, 1.f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(rotation()) * world;
}

Vector3 Transform::TransformVector(const Vector3& local) const {
  // With w = 0 the matrix's translation has no effect.
  return Vector3(localToWorldMatrix() * Vector4(local, 0.f));
}

void Transform::Rotate(const Vector3& e, Space space) {
  const Quaternion q = Math::Euler(e);
  // Multiplying on the right turns about the object's own axes; on the left, about the world's.
  if (space == Space::Self)
    m_localRotation = glm::normalize(m_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  // AngleAxis normalises the axis, so its length does not affect the turn.
  const Quaternion q = Math::AngleAxis(degrees, axis);
  if (space == Space::Self)
    m_localRotation = glm::normalize(m_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  const Vector3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-7f) return;
  SetRotation(Math::LookRotation(dir, worldUp));
}

}  // namespace engine
