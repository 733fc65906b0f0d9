/*
 * Turns the player's view in fixed steps of pitch and yaw, and sets its distance from the stage's
 * distance type plus the slider's zoom. Buttons, flicks and drags all end in the four step
 * methods, which arm a turn through StartStep. Each frame OnLastUpdate lets UpdateRotate ease the
 * angles, UpdatePosition copy them into the target view and InterpCameraView follow that target.
 * Pitch and yaw share one timer and one duration, so a new step is refused while a turn runs,
 * whereas a reset takes over at once.
 */
#include "game/camera/player_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/audio/sound_manager.h"
#include "game/camera/camera_distance_slider.h"
#include "game/play/player_controller.h"
#include "game/save/user_data_manager.h"
#include "game/util/debug_log.h"
#include "game/util/easing.h"

namespace Veltrane {

using Utillity::Easing;

namespace {

// A turn of zero length ends where it was headed; the curve itself would
// divide by zero.
float EaseTurn(float t, float total, float origin, float target) {
  return total > 0.f ? Easing::QuadOut(t, total, origin, target) : target;
}

}  // namespace

void PlayerCamera::SetPlayerController(PlayerController* controller) { m_playerControllerRef = controller; }

void PlayerCamera::SetCameraDistanceSlider(CameraDistanceSlider* slider) { m_cameraDistanceSlider = slider; }

void PlayerCamera::PlaySE(const Clip& clip) { SoundManager::PlaySE(clip, nullptr, false, 0.f, 1.f); }

void PlayerCamera::SetupParam(const SetupPlaerCameraParam& param) {
  m_cameraDistanceType = param.distanceType;
  m_degPitch = param.rotate.x;
  m_degYaw = param.rotate.y;
  m_cameraView.rotateDeg.x = m_degPitch;
  m_cameraView.rotateDeg.y = m_degYaw;
  // Depends on the distance type stored above. The slider's zoom is added later, by
  // UpdatePosition.
  m_cameraView.length = GetCameraDistance();
  m_isCameraXReverse = UserDataManager::IsCameraXReverse();
  m_isCameraYReverse = UserDataManager::IsCameraYReverse();
  // Kept as x = pitch and y = yaw; ResetRotate reads them back in that order.
  m_initialRotate = engine::Vector2(m_degPitch, m_degYaw);
}

float PlayerCamera::GetCameraDistance() const {
  const int index = static_cast<int>(m_cameraDistanceType);
  if (index >= 0 && index < static_cast<int>(m_distances.size())) return m_distances[static_cast<size_t>(index)];
  DebugLog::WarningLog("Warning - PlayerCamera::GetCameraDistance() - Camera Distance Index is out of range...");
  return 10.f;
}

void PlayerCamera::StartStep(bool yaw, float origin, float target) {
  if (yaw) {
    m_originRotateYaw = origin;
    m_targetRotateYaw = target;
    m_isUpdateRotateYaw = true;
  } else {
    m_originRotatePitch = origin;
    m_targetRotatePitch = target;
    m_isUpdateRotatePitch = true;
  }
  m_rotateTimer = 0.f;
  m_rotateTotalTime = m_rotateTime;
  PlaySE(m_cameraRotateSE);
}

void PlayerCamera::OnRotateYawPositive() {
  if (IsUpdateRotate()) return;
  float origin = m_degYaw;
  float target = m_degYaw + m_rotateAngle;
  // The same arc, expressed in the wrapped range.
  if (target > 180.f) {
    // Both ends shift by 360, so the length and direction of the arc stay the same. With a step of
    // 45 from yaw 170, the target 215 becomes -145 and the origin becomes -190. A target of
    // exactly 180 is left as it is.
    target -= 360.f;
    origin -= 360.f;
  }
  StartStep(true, origin, target);
}

void PlayerCamera::OnRotateYawNagative() {
  if (IsUpdateRotate()) return;
  float origin = m_degYaw;
  float target = m_degYaw - m_rotateAngle;
  if (target < -180.f) {
    target += 360.f;
    origin += 360.f;
  }
  StartStep(true, origin, target);
}

void PlayerCamera::OnRotatePitchPositive() {
  if (IsUpdateRotate()) return;
  const float candidate = m_degPitch + m_rotateAngle;
  // The limit itself is out of reach: with a maximum of 80 and a step of 30, a pitch of 50 is
  // refused. The refusal plays its own sound and arms no turn.
  if (candidate >= m_rotatePitchMax) {
    PlaySE(m_cantRotateSE);
    return;
  }
  StartStep(false, m_degPitch, candidate);
}

void PlayerCamera::OnRotatePitchNegative() {
  if (IsUpdateRotate()) return;
  const float candidate = m_degPitch - m_rotateAngle;
  if (candidate <= m_rotatePitchMin) {
    PlaySE(m_cantRotateSE);
    return;
  }
  StartStep(false, m_degPitch, candidate);
}

void PlayerCamera::ResetRotate() {
  // There is no check for a running turn here. The reset restarts the shared timer and eases both
  // axes from the angles reached so far.
  m_rotateTotalTime = m_rotateResetTime;
  m_rotateTimer = 0.f;
  m_originRotateYaw = m_degYaw;
  m_originRotatePitch = m_degPitch;
  // The numeric path back, however far the yaw has wound.
  m_targetRotateYaw = m_initialRotate.y;
  m_targetRotatePitch = m_initialRotate.x;
  m_isUpdateRotateYaw = true;
  m_isUpdateRotatePitch = true;
  PlaySE(m_cameraRotateSE);
}

void PlayerCamera::UpdateRotate() {
  m_rotateTimer += engine::Time::deltaTime();
  if (m_rotateTimer >= m_rotateTotalTime) {
    // Clamped so that a pitch turn still flagged below is eased at its end point and not beyond
    // it.
    m_rotateTimer = m_rotateTotalTime;
    // One flag per frame: after a reset the pitch flag clears a frame after
    // the yaw's, and the turn still counts as running for that frame.
    if (m_isUpdateRotateYaw) {
      // Set to the target itself, so rounding in the easing does not build up over many steps.
      m_degYaw = m_targetRotateYaw;
      m_isUpdateRotateYaw = false;
    } else if (m_isUpdateRotatePitch) {
      m_degPitch = m_targetRotatePitch;
      m_isUpdateRotatePitch = false;
    }
  } else if (m_isUpdateRotateYaw) {
    m_degYaw = EaseTurn(m_rotateTimer, m_rotateTotalTime, m_originRotateYaw, m_targetRotateYaw);
  }
  if (m_isUpdateRotatePitch)
    m_degPitch = EaseTurn(m_rotateTimer, m_rotateTotalTime, m_originRotatePitch, m_targetRotatePitch);
}

void PlayerCamera::UpdatePosition(const engine::Vector3& /*lookAtPos*/) {
  m_cameraView.rotateDeg.x = m_degPitch;
  m_cameraView.rotateDeg.y = m_degYaw;
  // Without a slider the zoom stays at rest.
  const CameraDistanceSlider* slider = m_cameraDistanceSlider.Get();
  const float zoom = slider ? slider->Value() : 0.f;
  // The zoom adds to the class distance: with a distance of 10, a zoom-out value of 5 and a slider
  // value of 0.5, the length is 12.5.
  m_cameraView.length = GetCameraDistance() + m_zoomOutValue * zoom;
}

engine::Vector3 PlayerCamera::GetFlickVector() const {
  const PlayerController* controller = m_playerControllerRef.Get();
  return controller ? controller->FlickVector() : engine::Vector3(0.f);
}

void PlayerCamera::UpdateFlick() { StepToward(GetFlickVector(), m_rotateFlickLength); }

void PlayerCamera::UpdateDrag() {
  PlayerController* controller = m_playerControllerRef.Get();
  // A drag that goes on while a turn runs waits for it, then turns again.
  if (!controller || IsUpdateRotate()) return;
  const engine::Vector3& v = controller->CameraDragVector();
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  const engine::ScreenState& screen = e->screen();
  // The threshold scales with the shorter screen side, so a drag takes the same share of it on
  // every screen; a fraction of 0.1 on 1080 x 1920 gives 108. The lower bound of 1 covers a screen
  // of no size.
  const float L = m_rotateDragFraction * static_cast<float>(std::max(std::min(screen.width, screen.height), 1));
  if (std::max(std::abs(v.x), std::abs(v.y)) < L) return;
  StepToward(v, L);
  // Taken even when a limit refused the step, so the refusal sounds once.
  controller->TakeCameraDrag();
}

// Only the larger component counts, so a diagonal move turns one axis; equal components count as
// vertical. Unless reversed, positive x raises the yaw and positive y lowers the pitch. Anything
// shorter than L does nothing.
void PlayerCamera::StepToward(const engine::Vector3& v, float L) {
  if (std::abs(v.x) > std::abs(v.y)) {
    if (v.x >= L) {
      if (m_isCameraXReverse)
        OnRotateYawNagative();
      else
        OnRotateYawPositive();
    } else if (v.x <= -L) {
      if (m_isCameraXReverse)
        OnRotateYawPositive();
      else
        OnRotateYawNagative();
    }
  } else {
    if (v.y >= L) {
      if (m_isCameraYReverse)
        OnRotatePitchPositive();
      else
        OnRotatePitchNegative();
    } else if (v.y <= -L) {
      if (m_isCameraYReverse)
        OnRotatePitchNegative();
      else
        OnRotatePitchPositive();
    }
  }
}

void PlayerCamera::OnLastUpdate() {
  // Input comes first, so a turn armed here already advances in this frame. The angles must reach
  // the target view before InterpCameraView reads it, or the picture would lag a frame behind.
  if (m_isFlickRotateEnabled) UpdateFlick();
  if (m_isDragRotateEnabled) UpdateDrag();
  if (IsUpdateRotate()) UpdateRotate();
  UpdatePosition(m_lookAt);
  InterpCameraView();
}

}  // namespace Veltrane
