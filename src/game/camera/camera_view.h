// The pose record every camera controller produces. Only rotateDeg and
// length place the scene camera (it looks at the world origin from `length`
// units back along its own view axis); position, lookAt, up and fovy ride
// along and are eased like the others, for controllers that may want them.
#pragma once

#include "engine/core/math.h"

namespace Veltrane {

class CameraView {
 public:
  engine::Vector3 position{0.f, 0.f, 0.f};
  engine::Vector3 lookAt{0.f, 0.f, 1.f};
  engine::Vector3 up{0.f, 1.f, 0.f};
  // Vertical field of view, degrees.
  float fovy = 45.f;
  // x = pitch, y = yaw, z = roll, degrees.
  engine::Vector3 rotateDeg{0.f, 0.f, 0.f};
  float length = 0.f;
};

}  // namespace Veltrane
