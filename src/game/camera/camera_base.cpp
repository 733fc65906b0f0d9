#include "game/camera/camera_base.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/util/easing.h"

namespace Veltrane {

using Utillity::Easing;

void CameraBase::ChangeCamera(const CameraView& initialView, float interpTime) {
  m_initialView = initialView;
  m_cameraViewInterpTime = interpTime;
  // Every activation eases from its own start; a timer left at the end of
  // an earlier interpolation would make a second activation jump.
  m_cameraViewInterpTimer = 0.f;
}

void CameraBase::InterpCameraView() {
  if (m_cameraViewInterpTime <= 0.f) {
    m_currentView = m_cameraView;
    return;
  }
  m_cameraViewInterpTimer = std::min(m_cameraViewInterpTimer + engine::Time::deltaTime(), m_cameraViewInterpTime);
  const float t = m_cameraViewInterpTimer;
  const float total = m_cameraViewInterpTime;
  const CameraView& from = m_initialView;
  const CameraView& to = m_cameraView;
  m_currentView.position = Easing::QuadOut(t, total, from.position, to.position);
  m_currentView.lookAt = Easing::QuadOut(t, total, from.lookAt, to.lookAt);
  m_currentView.up = Easing::QuadOut(t, total, from.up, to.up);
  m_currentView.fovy = Easing::QuadOut(t, total, from.fovy, to.fovy);
  // Angles are eased as plain numbers: no wrap-around.
  m_currentView.rotateDeg = Easing::QuadInOut(t, total, from.rotateDeg, to.rotateDeg);
  m_currentView.length = Easing::QuadInOut(t, total, from.length, to.length);
}

}  // namespace Veltrane
