// Placement of a GameObject: local position, rotation and scale relative to
// its parent, with world-space accessors. Every GameObject has exactly one.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

class Transform : public Trackable {
 public:
  explicit Transform(GameObject* owner) : m_gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return m_gameObject; }

  // Hierarchy.
  Transform* parent() const { return m_parent; }
  Transform* root();
  // Keeps the world placement when `worldPositionStays`.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(m_children.size()); }
  // The child at `index`, or null when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* ancestor) const;
  // First direct child with this name.
  Transform* Find(const char* name) const;

  // Local placement.
  const Vector3& localPosition() const { return m_localPosition; }
  void SetLocalPosition(const Vector3& p) { m_localPosition = p; }
  const Quaternion& localRotation() const { return m_localRotation; }
  void SetLocalRotation(const Quaternion& q) { m_localRotation = glm::normalize(q); }
  // Puts back a rotation read from localRotation() bit for bit, without the
  // normalising that would move it by an ulp: a tool that saves and restores
  // poses leaves them exactly as the object's own code made them.
  void RestoreLocalRotation(const Quaternion& q) { m_localRotation = q; }
  Vector3 localEulerAngles() const { return Math::ToEuler(m_localRotation); }
  void SetLocalEulerAngles(const Vector3& e) { m_localRotation = Math::Euler(e); }
  const Vector3& localScale() const { return m_localScale; }
  void SetLocalScale(const Vector3& s) { m_localScale = s; }

  // World placement.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return Math::ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }
  // World scale as the product of the scales up the chain (exact without
  // rotated non-uniform parents, which the game does not use).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // Directions are rotated only; vectors are rotated and scaled.
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const;
  Vector3 TransformVector(const Vector3& local) const;

  // Turns by Euler angles about the object's own axes (self) or the world's.
  enum class Space { Self, World };
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  void Translate(const Vector3& delta, Space space = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();

  GameObject* m_gameObject;
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  Vector3 m_localPosition{0.f};
  Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
  Vector3 m_localScale{1.f};
};

}  // namespace engine
