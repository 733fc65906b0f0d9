// The stage-clear camera: made active by the clear performance, it swings
// the view to a fixed 30 degree elevation at the player's current heading,
// slightly closer than the stage's orbit distance, and stays there.
#pragma once

#include "game/camera/camera_base.h"

namespace Veltrane {

class ClearPerformanceCamera : public CameraBase {
 public:
  static constexpr float kPitchDeg = 30.f;
  static constexpr float kLengthRate = 0.95f;

  void Setup() override;
  void OnActive() override;

  // The target distance becomes `m_length` x 0.95.
  void SetCameraLength(float m_length);
};

}  // namespace Veltrane
