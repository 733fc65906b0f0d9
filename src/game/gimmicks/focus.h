// A target that beams must light; it counts itself lit with the game manager.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class Focus : public ObjectBase {
  ENGINE_COMPONENT(Focus)
};

}  // namespace Veltrane
