/*
 * Stores the line's points behind bounds-checked access and converts one to world space on
 * request.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/game_object.h"

namespace engine {

// A negative count empties the line; growing keeps the existing points and appends zero points.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(count < 0 ? 0 : static_cast<size_t>(count), Vector3(0.f)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) return;
  m_positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3(0.f);
  return m_positions[static_cast<size_t>(index)];
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  if (m_useWorldSpace || !gameObject()) return p;
  return transform().TransformPoint(p);
}

}  // namespace engine
