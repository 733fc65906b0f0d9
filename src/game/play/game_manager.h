// The game scene's hub for the stage in play. Its operations (target
// counting, the play state, template lookups) come with the play runtime;
// for now objects only hold a checked reference to it.
#pragma once

#include "engine/core/component.h"

namespace Veltrane {

class GameManager : public engine::Behaviour {
  ENGINE_COMPONENT(GameManager)
};

}  // namespace Veltrane
