/*
 * Polls the arrow keys, the zoom keys and the mouse wheel each frame and passes them on to the
 * camera manager and the zoom slider. Update checks the player controller first, then treats
 * turning and zooming separately, so a missing camera manager does not stop the zoom.
 */
#include "game/camera/camera_keys.h"

#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/camera/camera_manager.h"
#include "game/play/player_controller.h"

namespace Veltrane {

void CameraKeyControls::SetCameraManager(CameraManager* cameras) { m_cameras = cameras; }
void CameraKeyControls::SetZoomSlider(engine::ui::Slider* slider) { m_zoomSlider = slider; }
void CameraKeyControls::SetPlayerController(PlayerController* controller) { m_playerController = controller; }

void CameraKeyControls::Update() {
  const PlayerController* controller = m_playerController.Get();
  if (!controller || !controller->IsUpdateEnabled()) return;
  using engine::Input::GetKeyDown;
  using engine::Key;
  if (CameraManager* cameras = m_cameras.Get()) {
    if (GetKeyDown(Key::Left)) cameras->OnRotateYawNegative();
    if (GetKeyDown(Key::Right)) cameras->OnRotateYawPositive();
    if (GetKeyDown(Key::Up)) cameras->OnRotatePitchNegative();
    if (GetKeyDown(Key::Down)) cameras->OnRotatePitchPositive();
  }
  engine::ui::Slider* slider = m_zoomSlider.Get();
  if (!slider) return;
  // Wheel and keys add up: a scroll delta of 1 together with '+' gives 2, which lowers the slider
  // by 0.2.
  float notches = engine::Input::scrollDelta();
  if (GetKeyDown(Key::Plus)) notches += 1.f;
  if (GetKeyDown(Key::Minus)) notches -= 1.f;
  // The slider clamps to its range; its top is the farthest view.
  if (notches != 0.f) slider->SetValue(slider->value() - notches * kZoomStep);
}

}  // namespace Veltrane
