// The kind of a placed object. Kinds are compared by value everywhere: the
// template registry finds a template by the kind stored on it, the stage
// manager and the editor pick lists and record types by it, and stage files
// store it as a plain integer.
#pragma once

#include <cstdint>

namespace Veltrane {

enum OBJECT_KIND : int32_t {
  // No object; as a carrier's child kind it means "carries nothing".
  _NONE = -1,
  LASER_LAUNCHER = 0,
  REFLECTOR = 1,
  FOCUS = 2,
  BLOCK = 3,
  THROUGH_BLOCK = 4,
  // Reserved: nothing places, loads or implements it.
  WARP_HALL = 5,
  // Beam segments, made by launchers at run time; never placed.
  LASER = 6,
  MOVE_CONTAINER = 7,
  ROTATE_CONTAINER = 8,
  ROTATE_TABLE_CONTAINER = 9,
};

// True for every value the enumeration names, _NONE included.
constexpr bool IsObjectKind(int64_t value) { return value >= _NONE && value <= ROTATE_TABLE_CONTAINER; }

}  // namespace Veltrane
