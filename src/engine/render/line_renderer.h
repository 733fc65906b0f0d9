// A line through a fixed number of points, drawn as a camera-facing ribbon
// with its material. Points are in the object's local space unless
// `useWorldSpace` is set. Beams and carrier tracks are line renderers.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  ENGINE_COMPONENT(LineRenderer)
 public:
  LineRenderer() : m_positions(2, Vector3(0.f)) {}

  int positionCount() const { return static_cast<int>(m_positions.size()); }
  // Resizing allocates; set it once when the template is built.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (read as zero).
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  const std::vector<Vector3>& positions() const { return m_positions; }

  bool useWorldSpace() const { return m_useWorldSpace; }
  void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
  float startWidth() const { return m_startWidth; }
  float endWidth() const { return m_endWidth; }
  void SetWidth(float start, float end) {
    m_startWidth = start;
    m_endWidth = end;
  }
  const Color& color() const { return m_color; }
  void SetColor(const Color& c) { m_color = c; }

  // Point `index` in world space, whichever space the points are kept in.
  Vector3 GetWorldPosition(int index) const;

 private:
  std::vector<Vector3> m_positions;
  bool m_useWorldSpace = false;
  float m_startWidth = 0.1f;
  float m_endWidth = 0.1f;
  Color m_color = Color::White();
};

}  // namespace engine
