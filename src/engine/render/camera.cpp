/*
 * Converts points between pixels and world space, builds the view and projection matrices and
 * finds the main camera. The point conversions share one scheme: a pixel maps to [-1, 1] on each
 * axis and is then scaled by the tangent of half the field of view, and by the aspect for x,
 * giving a camera-space offset at depth 1. They apply the transform's rotation and position but
 * not its scale, which keeps them consistent with viewMatrix.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"

namespace engine {

int Camera::pixelWidth() const {
  Engine* e = gameObject() ? gameObject()->engine() : nullptr;
  // Without an object or engine the screen counts as 1 x 1, so the aspect is still defined.
  return e ? e->screen().width : 1;
}

int Camera::pixelHeight() const {
  Engine* e = gameObject() ? gameObject()->engine() : nullptr;
  return e ? e->screen().height : 1;
}

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  const float t = std::tan(m_fieldOfView * 0.5f * Math::kDeg2Rad);
  // On a 200 x 100 screen with a 90 degree field of view, t is 1 and the aspect 2, so pixel (150,
  // 50) gives (1, 0, 1).
  const Vector3 local((2.f * screen.x / w - 1.f) * t * aspect(), (2.f * screen.y / h - 1.f) * t, 1.f);
  const Transform& tr = transform();
  Ray r;
  // local has z = 1 until it is normalized, so scaling it by m_near lands exactly on the near
  // plane.
  r.origin = tr.position() + tr.rotation() * (local * m_near);
  r.direction = glm::normalize(tr.rotation() * local);
  return r;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& tr = transform();
  const Vector3 local = glm::inverse(tr.rotation()) * (world - tr.position());
  const float t = std::tan(m_fieldOfView * 0.5f * Math::kDeg2Rad);
  const float z = local.z;
  // Avoids dividing by zero for a point in the camera's own plane; the returned z is still the
  // unclamped one.
  const float safeZ = std::abs(z) < 1e-6f ? 1e-6f : z;
  const float nx = local.x / (safeZ * t * aspect());
  const float ny = local.y / (safeZ * t);
  return {(nx + 1.f) * 0.5f * static_cast<float>(pixelWidth()), (ny + 1.f) * 0.5f * static_cast<float>(pixelHeight()),
          z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  const float t = std::tan(m_fieldOfView * 0.5f * Math::kDeg2Rad);
  // Scaling by screen.z undoes the perspective divide of WorldToScreenPoint; at z = 0 every pixel
  // gives the camera's position.
  const Vector3 local((2.f * screen.x / w - 1.f) * t * aspect() * screen.z, (2.f * screen.y / h - 1.f) * t * screen.z,
                      screen.z);
  return transform().position() + transform().rotation() * local;
}

Matrix4 Camera::viewMatrix() const {
  const Transform& tr = transform();
  // Rigid inverse: scale of the camera object does not distort the view.
  const Matrix4 rot = glm::mat4_cast(glm::inverse(tr.rotation()));
  return rot * glm::translate(Matrix4(1.f), -tr.position());
}

Matrix4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(m_fieldOfView * Math::kDeg2Rad, aspect(), m_near, m_far);
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (auto& o : e->objects()) {
    if (o->IsDestroyed() || !o->activeInHierarchy() || !o->CompareTag("MainCamera")) continue;
    if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace engine
