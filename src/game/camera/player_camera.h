// The orbit camera the player drives: it circles the world origin in fixed
// angular steps of yaw and pitch, each step eased over a short time, with
// the pitch kept inside its limits and the yaw brought back into
// [-180, 180] by every step. The orbit distance is the stage's distance
// class plus the zoom of the on-screen distance slider. Steps come from the
// on-screen controls through the camera manager; every accepted step plays
// the turning sound, a pitch step refused by a limit the refusal sound.
//
// Its tunables are scene settings made on the camera manager, which owns it.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/camera/camera_base.h"
#include "game/stage/camera_distance_type.h"

namespace Veltrane {

class CameraDistanceSlider;
class PlayerController;

// What the stage manager hands over when it builds a stage.
struct SetupPlaerCameraParam {
  PlayerCameraTypes::CAMERA_DISTANCE_TYPE distanceType = PlayerCameraTypes::NEAR;
  // x = pitch, y = yaw, degrees; z is ignored.
  engine::Vector3 rotate{0.f, 0.f, 0.f};
};

class PlayerCamera : public CameraBase, public PlayerCameraTypes {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  PlayerCamera() = default;
  PlayerCamera(const PlayerCamera&) = default;

  void Setup() override {}
  void OnActive() override {}
  void OnLastUpdate() override;

  void SetupParam(const SetupPlaerCameraParam& param);
  // Orbit distance of the current distance class, without the zoom.
  float GetCameraDistance() const;

  // One step each; ignored while a turn runs.
  void OnRotateYawPositive();
  void OnRotateYawNagative();
  void OnRotatePitchPositive();
  void OnRotatePitchNegative();
  bool IsUpdateRotate() const { return m_isUpdateRotateYaw || m_isUpdateRotatePitch; }
  // Eases back to the stage's initial angles; replaces a running turn.
  void ResetRotate();

  // Scene settings.
  void SetDistances(std::vector<float> distances) { m_distances = std::move(distances); }
  void SetRotateTime(float seconds) { m_rotateTime = seconds; }
  void SetRotateResetTime(float seconds) { m_rotateResetTime = seconds; }
  void SetRotateAngle(float degrees) { m_rotateAngle = degrees; }
  void SetRotatePitchLimits(float minDeg, float maxDeg) {
    m_rotatePitchMin = minDeg;
    m_rotatePitchMax = maxDeg;
  }
  void SetCameraRotateSE(Clip clip) { m_cameraRotateSE = std::move(clip); }
  void SetCantRotateSE(Clip clip) { m_cantRotateSE = std::move(clip); }
  void SetPlayerController(PlayerController* controller);
  void SetRotateFlickLength(float pixelsPerFrame) { m_rotateFlickLength = pixelsPerFrame; }
  void SetCameraDistanceSlider(CameraDistanceSlider* slider);
  void SetZoomOutValue(float distancePerUnit) { m_zoomOutValue = distancePerUnit; }
  // Off by default: the camera then turns only through the on-screen
  // controls. On, a flick of the pointer turns it one step, before the
  // frame's turn progress.
  void SetFlickRotateEnabled(bool enabled) { m_isFlickRotateEnabled = enabled; }
  // On, a drag that began where no object is turns the camera one step for
  // every `fractionOfShorterSide` of the screen's shorter side it travels,
  // the way the arrow buttons do (a drag to the right as the right arrow),
  // honouring the reverse settings. Off by default.
  void SetDragRotateEnabled(bool enabled) { m_isDragRotateEnabled = enabled; }
  void SetRotateDragLength(float fractionOfShorterSide) { m_rotateDragFraction = fractionOfShorterSide; }

  float degYaw() const { return m_degYaw; }
  float degPitch() const { return m_degPitch; }
  CAMERA_DISTANCE_TYPE cameraDistanceType() const { return m_cameraDistanceType; }
  const engine::Vector2& initialRotate() const { return m_initialRotate; }
  float rotateTime() const { return m_rotateTime; }
  float rotateResetTime() const { return m_rotateResetTime; }
  float zoomOutValue() const { return m_zoomOutValue; }
  bool isCameraXReverse() const { return m_isCameraXReverse; }
  bool isCameraYReverse() const { return m_isCameraYReverse; }

 private:
  void UpdateRotate();
  void UpdatePosition(const engine::Vector3& lookAtPos);
  void UpdateFlick();
  void UpdateDrag();
  // One step the way a pointer moved by `v` asks for, once it reaches `L`.
  void StepToward(const engine::Vector3& v, float L);
  engine::Vector3 GetFlickVector() const;
  // Starts a turn of one angle from `origin` to `target`.
  void StartStep(bool yaw, float origin, float target);
  static void PlaySE(const Clip& clip);

  engine::Vector3 m_lookAt{0.f, 0.f, 0.f};
  std::vector<float> m_distances;
  float m_degYaw = 0.f;
  float m_degPitch = 0.f;
  CAMERA_DISTANCE_TYPE m_cameraDistanceType = MIDDLE;
  float m_rotateTimer = 0.f;
  float m_rotateTime = 0.f;
  float m_rotateResetTime = 0.4f;
  float m_rotateTotalTime = 0.f;
  float m_originRotateYaw = 0.f;
  float m_originRotatePitch = 0.f;
  float m_targetRotateYaw = 0.f;
  float m_targetRotatePitch = 0.f;
  float m_rotateAngle = 30.f;
  float m_rotatePitchMax = 80.f;
  float m_rotatePitchMin = -80.f;
  bool m_isUpdateRotateYaw = false;
  bool m_isUpdateRotatePitch = false;
  Clip m_cameraRotateSE;
  engine::Ref<PlayerController> m_playerControllerRef;
  float m_rotateFlickLength = 2.f;
  Clip m_cantRotateSE;
  bool m_isCameraXReverse = false;
  bool m_isCameraYReverse = false;
  engine::Ref<CameraDistanceSlider> m_cameraDistanceSlider;
  float m_zoomOutValue = 10.f;
  engine::Vector2 m_initialRotate{0.f, 0.f};
  bool m_isFlickRotateEnabled = false;
  bool m_isDragRotateEnabled = false;
  float m_rotateDragFraction = 0.06f;
};

}  // namespace Veltrane
