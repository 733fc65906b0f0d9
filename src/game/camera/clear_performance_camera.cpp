#include "game/camera/clear_performance_camera.h"

namespace Veltrane {

void ClearPerformanceCamera::Setup() { m_cameraView.rotateDeg = engine::Vector3(kPitchDeg, 0.f, 0.f); }

void ClearPerformanceCamera::OnActive() {
  // Keep the heading and roll the player left the camera at.
  m_cameraView.rotateDeg = engine::Vector3(kPitchDeg, m_initialView.rotateDeg.y, m_initialView.rotateDeg.z);
}

void ClearPerformanceCamera::SetCameraLength(float m_length) { m_cameraView.length = m_length * kLengthRate; }

}  // namespace Veltrane
