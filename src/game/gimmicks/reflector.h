// A one-sided mirror that turns beams striking its front at 45 degrees.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class Reflector : public ObjectBase {
  ENGINE_COMPONENT(Reflector)
};

}  // namespace Veltrane
