// The tutorial templates of the game, a data asset: entry i is the template
// of tutorial ID i (a UI tree whose root carries a TutorialObject). Filled
// by content/ the way an editor-made asset would be.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Veltrane {

struct TutorialTable {
  // Unset stands for an asset saved without its list.
  std::optional<std::vector<engine::Ref<engine::GameObject>>> templates;
};

}  // namespace Veltrane
