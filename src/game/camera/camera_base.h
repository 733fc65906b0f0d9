// Base of the camera controllers (player orbit, stage introduction, stage
// clear). A controller keeps a target view that its own logic writes and a
// current view that follows it: copied at once, or eased from an initial
// view over an interpolation time once the camera manager has made the
// controller active. Controllers are plain objects owned by the camera
// manager, which calls them only while they are active.
//
// A controller is Trackable so that scene behaviours can hold an
// engine::Ref to one and find it missing once the manager is gone.
#pragma once

#include "engine/core/ref.h"
#include "game/camera/camera_view.h"

namespace Veltrane {

class CameraBase : public engine::Trackable {
 public:
  CameraBase() = default;
  CameraBase(const CameraBase&) = default;
  CameraBase& operator=(const CameraBase&) = delete;
  ~CameraBase() override = default;

  // One-time preparation by the camera manager.
  virtual void Setup() {}
  // Right after the manager has made this controller active.
  virtual void OnActive() {}
  // Every frame while active, during the per-frame update.
  virtual void OnUpdate() {}
  // Every frame while active, after every object's per-frame update.
  virtual void OnLastUpdate() { InterpCameraView(); }

  // The target view.
  const CameraView& cameraView() const { return m_cameraView; }
  const CameraView& GetCurrentCameraView() const { return m_currentView; }
  // Starts following the target from `initialView` over `interpTime`
  // seconds (0 or less: follow at once).
  void ChangeCamera(const CameraView& initialView, float interpTime);

  float interpTime() const { return m_cameraViewInterpTime; }
  float interpTimer() const { return m_cameraViewInterpTimer; }

 protected:
  // Advances the current view toward the target by one frame.
  void InterpCameraView();

  CameraView m_initialView;
  CameraView m_cameraView;

 private:
  CameraView m_currentView;
  float m_cameraViewInterpTime = 0.f;
  float m_cameraViewInterpTimer = 0.f;
};

}  // namespace Veltrane
