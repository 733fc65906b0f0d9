// Vector, rotation and colour types of the engine, and the Euler-angle
// convention every placement and camera uses: degrees, applied about z, then
// x, then y (q = qy * qx * qz), in a left-handed, y-up, +z-forward world.
// With these formulas positive yaw turns +z toward +x and positive pitch
// turns +z toward -y; angles read back lie in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Four floats (r, g, b, a) in 0..1.
struct Color {
  float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  Vector4 ToVector() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

Color Lerp(const Color& a, const Color& b, float t);

namespace Math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

// Euler angles in degrees -> rotation.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Rotation -> Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose forward (+z) is `forward` and whose up is as close to
// `up` as the forward allows.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Angle in degrees between two vectors (0 when either is zero).
float Angle(const Vector3& a, const Vector3& b);
// Wraps degrees into [0, 360).
float Repeat360(float degrees);
float Clamp01(float v);
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
bool Approximately(float a, float b, float eps = 1e-5f);

}  // namespace Math
}  // namespace engine
