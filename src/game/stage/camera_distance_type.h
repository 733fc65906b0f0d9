// The distance classes of the player camera. PlayerCamera inherits this
// holder, so the values read as PlayerCamera::CAMERA_DISTANCE_TYPE; stage
// data, which must not depend on the camera, uses
// PlayerCameraTypes::CAMERA_DISTANCE_TYPE.
#pragma once

#include <cstdint>

namespace Veltrane {

struct PlayerCameraTypes {
  enum CAMERA_DISTANCE_TYPE : int32_t {
    NEAR = 0,
    MIDDLE = 1,
    FAR = 2,
    VERY_FAR = 3,
  };

  static constexpr bool IsCameraDistanceType(int64_t value) { return value >= NEAR && value <= VERY_FAR; }
};

}  // namespace Veltrane
