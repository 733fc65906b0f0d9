// A perspective camera: its object's transform places it, it looks along
// its forward (+z) axis. It turns screen points into rays for taps and world
// points into screen points for markers that follow objects. The main camera
// is the first enabled camera tagged "MainCamera".
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0.f};
  Vector3 direction{0.f, 0.f, 1.f};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
  ENGINE_COMPONENT(Camera)
 public:
  // Vertical field of view in degrees.
  float fieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
  float nearClipPlane() const { return m_near; }
  void SetNearClipPlane(float d) { m_near = d; }
  float farClipPlane() const { return m_far; }
  void SetFarClipPlane(float d) { m_far = d; }
  const Color& backgroundColor() const { return m_background; }
  void SetBackgroundColor(const Color& c) { m_background = c; }
  // Cameras draw in ascending depth; the main camera's view is the base.
  int depth() const { return m_depth; }
  void SetDepth(int d) { m_depth = d; }

  // Width over height of the screen the camera draws to.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // A ray from the near plane through a pixel (origin bottom-left).
  Ray ScreenPointToRay(const Vector2& screen) const;
  // Pixel position (x, y) and distance in front of the camera (z) of a world
  // point; z is negative behind the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The point at distance screen.z in front of the camera through pixel
  // (screen.x, screen.y).
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;

  // World to view (the camera looks along +z of view space) and the
  // left-handed projection to clip space with depth in [-1, 1].
  Matrix4 viewMatrix() const;
  Matrix4 projectionMatrix() const;

  static Camera* main();

 private:
  float m_fieldOfView = 60.f;
  float m_near = 0.3f;
  float m_far = 1000.f;
  Color m_background{0.05f, 0.06f, 0.1f, 1.f};
  int m_depth = 0;
};

}  // namespace engine
