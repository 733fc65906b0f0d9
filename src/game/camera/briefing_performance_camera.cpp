#include "game/camera/briefing_performance_camera.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/util/easing.h"

namespace Veltrane {

using Utillity::Easing;

void BriefingPerformanceCamera::Setup(const engine::Vector3& startRot, const engine::Vector3& targetRot,
                                      float startLength, float targetLength, float time) {
  m_startRotateDeg = startRot;
  m_targetRotateDeg = targetRot;
  m_startLength = startLength;
  m_targetLength = targetLength;
  m_totalTime = time;
  m_timer = 0.f;
  m_cameraView.rotateDeg = startRot;
  m_cameraView.length = startLength;
}

void BriefingPerformanceCamera::OnLastUpdate() {
  // The current view shows the target written on the previous frame.
  InterpCameraView();
  UpdatePerformance();
}

void BriefingPerformanceCamera::UpdatePerformance() {
  m_timer = std::min(m_timer + engine::Time::deltaTime(), m_totalTime);
  if (m_totalTime <= 0.f) {
    // A move of no duration is over at once; the curves would divide by zero.
    m_cameraView.rotateDeg = m_targetRotateDeg;
    m_cameraView.length = m_targetLength;
    return;
  }
  m_cameraView.rotateDeg = Easing::QuadOut(m_timer, m_totalTime, m_startRotateDeg, m_targetRotateDeg);
  m_cameraView.length = Easing::Linear(m_timer, m_totalTime, m_startLength, m_targetLength);
}

}  // namespace Veltrane
