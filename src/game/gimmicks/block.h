// An opaque block: beams stop at it; taps go to its carrier.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class Block : public ObjectBase {
  ENGINE_COMPONENT(Block)
};

}  // namespace Veltrane
