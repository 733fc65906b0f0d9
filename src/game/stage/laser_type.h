// The colours of a laser. The beam behaviour (class Laser) inherits this
// holder, so game code reads the colours as Laser::LASER_TYPE; code that
// must not depend on the beam uses LaserTypes::LASER_TYPE.
// The value is also an index: into the beam and hit-spark template lists.
#pragma once

#include <cstdint>

namespace Veltrane {

struct LaserTypes {
  // Note the order: BLUE is 1 and GREEN is 2.
  enum LASER_TYPE : int32_t {
    RED = 0,
    BLUE = 1,
    GREEN = 2,
    YELLOW = 3,
    ORANGE = 4,
    PURPLE = 5,
  };

  static constexpr bool IsLaserType(int64_t value) { return value >= RED && value <= PURPLE; }
};

}  // namespace Veltrane
