/*
 * Grows a beam segment a little every update and redraws it by moving point 1 of its line. The
 * length carries over only while the previous-frame flag is set, which UpdateActiveFlag rolls
 * forward.
 */
#include "game/gimmicks/laser.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/line_renderer.h"

namespace Veltrane {

void Laser::SetLineRenderer(engine::LineRenderer* line) { m_lineRender = line; }

void Laser::OnAwake() { SetLength(0.f); }

void Laser::OnUpdate() {
  // A segment missing from the previous trace starts over from its origin.
  float base = 0.f;
  if (m_isPrevFrameActive)
    base = m_length;
  else
    m_length = 0.f;
  // The limit also shortens: if m_maxLength drops from 8 to 3, a length of 8 becomes 3 at once.
  m_length = std::min(m_maxLength, base + m_stretchSpeed * engine::Time::deltaTime());
  SetLength(m_length);
}

void Laser::SetLength(float length) {
  engine::LineRenderer* line = m_lineRender.Get();
  if (!line) return;
  line->SetPosition(1, engine::Vector3(0.f, 0.f, length));
}

void Laser::UpdateActiveFlag() {
  m_isPrevFrameActive = m_isFrameActive;
  m_isFrameActive = false;
  if (!m_isPrevFrameActive) {
    m_length = 0.f;
    m_maxLength = 0.f;
    SetLength(0.f);
  }
}

void Laser::OnInactive() {
  m_length = 0.f;
  m_maxLength = 0.f;
  m_isFrameActive = false;
  m_isPrevFrameActive = false;
  SetLength(0.f);
}

}  // namespace Veltrane
