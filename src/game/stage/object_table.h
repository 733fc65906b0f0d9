// The game scene's template registry: every placeable object is made from
// one of ObjectTemplates (found by the kind its object behaviour carries,
// first match in list order), and every beam segment and hit spark from the
// entry of LaserTemplates / LaserHitSparkTemplates at its LASER_TYPE.
// The lookups live on the game manager; this is only the data, filled by
// content/ the way an editor-made asset would be.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Veltrane {

struct ObjectTable {
  std::vector<engine::Ref<engine::GameObject>> ObjectTemplates;
  std::vector<engine::Ref<engine::GameObject>> LaserTemplates;
  std::vector<engine::Ref<engine::GameObject>> LaserHitSparkTemplates;
};

}  // namespace Veltrane
