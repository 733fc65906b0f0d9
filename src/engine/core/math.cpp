#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
  t = Math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.f);
  if (r < 0.f) r += 360.f;
  // fmod of a tiny negative can round up to exactly 360.
  if (r >= 360.f) r = 0.f;
  return r;
}

Vector3 ToEuler(const Quaternion& q) {
  // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x,
  // R[2][2] = cos y cos x, R[1][0] = cos x sin z, R[1][1] = cos x cos z
  // (row, column). glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = std::clamp(-at(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: roll and yaw share an axis; keep roll 0.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.f;
  }
  return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-7f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up parallel to forward: pick any perpendicular right axis.
    r = glm::cross(std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;  // columns: where +x, +y, +z go
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

float Angle(const Vector3& a, const Vector3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0.f;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * kRad2Deg;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
bool Approximately(float a, float b, float eps) { return std::abs(a - b) <= eps; }

}  // namespace Math
}  // namespace engine
