// The game scene's camera hub: it owns the three camera controllers (player
// orbit, stage introduction, stage clear), makes one of them active and
// switches between them with an interpolation time, and after every
// object's per-frame update places the scene camera from the active
// controller's current view: looking at the world origin from `length`
// units away. From its first frame on it fits the vertical field of view to
// the screen's shape (again whenever the screen changes size): widened on
// screens taller than 9:16, so the stage keeps the width it has on 9:16;
// on landscape screens the portrait view turned on its side, so the stage
// fills the height as it fills a portrait screen's width.
//
// It also takes the on-screen camera controls: direct steps, direction
// buttons that act on a second tap within 0.4 s, and a reset.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/camera/briefing_performance_camera.h"
#include "game/camera/clear_performance_camera.h"
#include "game/camera/player_camera.h"

namespace engine {
class Camera;
}

namespace Veltrane {

class CameraManager : public engine::Behaviour {
  ENGINE_COMPONENT(CameraManager)
 public:
  enum class CAMERA_KIND : int32_t { _NONE = 0, PLAYER = 1, BRIEFING_PERFORMANCE = 2, CLEAR_PERFORMANCE = 3 };
  enum class E_TAP_DIR : int32_t { _NONE = 0, UP = 1, BOTTOM = 2, LEFT = 3, RIGHT = 4 };

  static constexpr float m_kTapAcceptTime = 0.4f;
  static constexpr float m_kBaseWidth = 9.f;
  static constexpr float m_kBaseHeight = 16.f;

  CameraManager();
  CameraManager(const CameraManager& other);

  // The controllers; the player camera's tunables are set through it.
  PlayerCamera* playerCamera() const { return m_playerCamera.get(); }
  BriefingPerformanceCamera* briefingPerformanceCamera() const { return m_briefingPerformanceCamera.get(); }
  ClearPerformanceCamera* clearPerformanceCamera() const { return m_clearPerformanceCamera.get(); }

  void SetupStageParam(const SetupPlaerCameraParam& param);
  // Makes the controller of `kind` active, easing from the view of the one
  // active until now over `interpTime` seconds. The kind already active is
  // left alone.
  void ChangeCamera(CAMERA_KIND kind, float interpTime);
  // World position of the manager's object.
  engine::Vector3 GetPosition() const;

  // Step operations: one step at once.
  void OnRotateYawPositive();
  void OnRotateYawNegative();
  void OnRotatePitchPositive();
  void OnRotatePitchNegative();
  // Direction buttons: the second call for the same direction within 0.4 s
  // turns the camera.
  void OnTapUpButton();
  void OnTapBottomButton();
  void OnTapLeftButton();
  void OnTapRightButton();
  void OnTapResetCameraRotate();

  CAMERA_KIND currentCameraType() const { return m_currentCameraType; }
  CameraBase* activeCamera() const { return m_activeCamera; }
  E_TAP_DIR tapDir() const { return m_tapDir; }
  engine::Camera* camera() const;

  // The vertical field of view, in degrees, that shows on a screen of
  // `width` x `height` pixels what `fieldOfView` shows on the screens the
  // stages are laid out for. Portrait: unchanged down to 9:16, on taller
  // screens widened to keep the width of 9:16. Landscape: narrowed so the
  // height shows what a portrait screen's width shows: the width of the
  // configured view up to 16:9, then the height of 16:9 on wider screens.
  static float FieldOfViewFor(float fieldOfView, int width, int height);
  // Places `camera` as this manager places the scene camera from `view`:
  // looking at the world origin from `view.length` units away, turned by
  // `view.rotateDeg`.
  static void PlaceCamera(engine::Camera& camera, const CameraView& view);
  // Fits the camera's field of view to the current screen from the one the
  // scene configured. Runs at set-up and whenever the screen changes size.
  void FitFieldOfView();

  // Scene settings.
  void SetCamera(engine::Camera* camera);

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Setup();
  void SetCameraParam(const CameraView& view);
  void UpdateRotateButton();
  void ResetRotateButton();
  void OnTapDirection(E_TAP_DIR dir);
  CameraBase* ControllerOf(CAMERA_KIND kind) const;

  CAMERA_KIND m_currentCameraType = CAMERA_KIND::_NONE;
  engine::Ref<engine::Camera> m_camera;
  // Points at one of the three controllers below, or nowhere.
  CameraBase* m_activeCamera = nullptr;
  std::unique_ptr<PlayerCamera> m_playerCamera;
  std::unique_ptr<ClearPerformanceCamera> m_clearPerformanceCamera;
  std::unique_ptr<BriefingPerformanceCamera> m_briefingPerformanceCamera;
  E_TAP_DIR m_tapDir = E_TAP_DIR::_NONE;
  float m_tapIntervalTimer = 0.f;
  // The field of view the scene gave the camera (negative until set-up
  // reads it) and the screen it was last fitted to.
  float m_configuredFieldOfView = -1.f;
  int m_fittedWidth = 0;
  int m_fittedHeight = 0;
};

}  // namespace Veltrane
