// Emits one beam of one colour and traces it every frame.
#pragma once

#include "game/play/object_base.h"

namespace Veltrane {

class LaserLauncher : public ObjectBase {
  ENGINE_COMPONENT(LaserLauncher)
};

}  // namespace Veltrane
