/*
 * Runs the stage introduction as a small state machine. ChangeSequence performs a step's action
 * once, on entry, and Update then polls until the step may end. The briefing camera does the
 * moving itself; this class sets it up, waits for it and hands over to the player camera.
 */
#include "game/camera/briefing_performance.h"

#include "game/camera/briefing_performance_camera.h"
#include "game/camera/camera_manager.h"
#include "game/util/debug_log.h"

namespace Veltrane {

void BriefingPerformance::SetCameraManager(CameraManager* manager) { m_cameraMgrRef = manager; }

void BriefingPerformance::Setup() {
  if (m_isPlayOnSetup) ChangeSequence(PERFORMANCE);
}

void BriefingPerformance::ChangeSequence(E_SEQUENCE sequence) {
  m_sequence = sequence;
  switch (sequence) {
    case PERFORMANCE:
      SetBriefingCamera();
      break;
    case INTERP_PLAYER_CAMERA:
      SetPlayerCamera();
      break;
    case _NONE:
    case END:
      break;
  }
}

void BriefingPerformance::Update() { UpdateSequence(); }

void BriefingPerformance::UpdateSequence() {
  switch (m_sequence) {
    case PERFORMANCE: {
      const BriefingPerformanceCamera* cam = m_briefingPerformanceCameraRef.Get();
      // Without its camera the move never ran; hand over at once rather than
      // wait for it forever.
      if (!cam || cam->DonePeformance()) ChangeSequence(INTERP_PLAYER_CAMERA);
      break;
    }
    case INTERP_PLAYER_CAMERA:
      // END comes one update after the handover begins, so it does not mean that the 0.5 s easing
      // is over.
      ChangeSequence(END);
      break;
    case _NONE:
    case END:
      break;
  }
}

void BriefingPerformance::SetBriefingCamera() {
  CameraManager* mgr = m_cameraMgrRef.Get();
  if (!mgr) {
    DebugLog::WarningLog("Warning - BriefingPerformance::SetBriefingCamera() - CameraManager is null...");
    return;
  }
  // Kept for UpdateSequence to poll; if it is null, the next update moves on to the player camera.
  m_briefingPerformanceCameraRef = mgr->briefingPerformanceCamera();
  BriefingPerformanceCamera* cam = m_briefingPerformanceCameraRef.Get();
  if (!cam) {
    DebugLog::WarningLog("Warning - BriefingPerformance::SetBriefingCamera() - BriefingPerformanceCamera is null...");
    return;
  }
  const CameraView& player = mgr->playerCamera()->cameraView();
  // An offset of (0, 30, 0) on player angles (45, 10, 0) starts at (45, 40, 0) and turns back to
  // the player's; a length of 10 with start rate 1.5 starts 15 away.
  cam->Setup(m_offsetRotateDeg + player.rotateDeg, player.rotateDeg, player.length * m_startLengthRate,
             player.length * m_targetLengthRate, m_performanceTime);
  // Switched after Setup, which has already written the start pose into the camera's view.
  mgr->ChangeCamera(CameraManager::CAMERA_KIND::BRIEFING_PERFORMANCE, 0.f);
}

void BriefingPerformance::SetPlayerCamera() {
  CameraManager* mgr = m_cameraMgrRef.Get();
  if (!mgr) {
    DebugLog::WarningLog("Warning - BriefingPerformance::SetPlayerCamera() - CameraManager is null...");
    return;
  }
  mgr->ChangeCamera(CameraManager::CAMERA_KIND::PLAYER, kPlayerCameraInterpTime);
}

}  // namespace Veltrane
