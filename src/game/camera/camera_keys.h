// The desktop's ways to work the camera: the arrow keys turn it as the
// on-screen arrows do, the mouse wheel and the +/- keys move the zoom
// slider (its value, so the bar shows it and the smoothing glides there).
// Wheel away and '+' bring the camera closer. They act only while the
// player's input is on, as taps on the stage do.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine::ui {
class Slider;
}

namespace Veltrane {

class CameraManager;
class PlayerController;

class CameraKeyControls : public engine::Behaviour {
  ENGINE_COMPONENT(CameraKeyControls)
 public:
  // Slider units a wheel notch or a key press moves the zoom by.
  static constexpr float kZoomStep = 0.1f;

  // Scene settings.
  void SetCameraManager(CameraManager* cameras);
  void SetZoomSlider(engine::ui::Slider* slider);
  void SetPlayerController(PlayerController* controller);

 protected:
  void Update() override;

 private:
  engine::Ref<CameraManager> m_cameras;
  engine::Ref<engine::ui::Slider> m_zoomSlider;
  engine::Ref<PlayerController> m_playerController;
};

}  // namespace Veltrane
