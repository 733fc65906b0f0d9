// A block that beams and taps pass through; taps that do reach it go to its carrier.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class ThroughBlock : public ObjectBase {
  ENGINE_COMPONENT(ThroughBlock)
};

}  // namespace Veltrane
