// The generic parameter record handed to a placed object's Setup. What each
// slot means depends on the kind of the receiving object (a launcher reads
// its colour from int1, a move container its two points from vector1 and
// vector2, a turntable packs six children into all of them).
//
// Records are shared, never copied: the stage manager may hand the very
// record stored in the stage data to a carried child, and the editor writes
// that same record back. Hold them as std::shared_ptr<ObjectParam>; a null
// pointer is "no record".
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace Veltrane {

struct ObjectParam {
  engine::Vector3 vector1{0.f, 0.f, 0.f};
  engine::Vector3 vector2{0.f, 0.f, 0.f};
  engine::Vector3 vector3{0.f, 0.f, 0.f};
  engine::Vector3 vector4{0.f, 0.f, 0.f};
  engine::Vector3 vector5{0.f, 0.f, 0.f};
  engine::Vector3 vector6{0.f, 0.f, 0.f};
  int32_t int1 = 0;
  int32_t int2 = 0;
  int32_t int3 = 0;
  int32_t int4 = 0;
  int32_t int5 = 0;
  int32_t int6 = 0;
  int32_t int7 = 0;
  int32_t int8 = 0;
  int32_t int9 = 0;
  int32_t int10 = 0;
  int32_t int11 = 0;
  int32_t int12 = 0;
};

}  // namespace Veltrane
