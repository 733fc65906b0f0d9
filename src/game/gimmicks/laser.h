// One straight segment of a beam. A launcher owns a chain of them; each
// grows from its origin toward the surface its ray hits.
#pragma once

#include "game/play/object_base.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

class Laser : public ObjectBase, public LaserTypes {
  ENGINE_COMPONENT(Laser)
};

}  // namespace Veltrane
