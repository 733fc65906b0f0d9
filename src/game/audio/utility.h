// Small device helpers of the game.
#pragma once

namespace Veltrane::Utillity {

class Utility {
 public:
  // One short vibration, when the player's vibration setting allows it.
  static void PlayViblation();
};

}  // namespace Veltrane::Utillity
