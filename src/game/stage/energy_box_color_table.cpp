/*
 * Maps a laser colour to its stored maximum or minimum emissive colour through explicit switches,
 * so neither the field order nor the enum's numbers matter.
 */
#include "game/stage/energy_box_color_table.h"

namespace Veltrane {

engine::Color EnergyBoxColorTable::GetMaxEmissiveColor(LaserTypes::LASER_TYPE type) const {
  switch (type) {
    case LaserTypes::RED: return redMaxEmissiveColor;
    case LaserTypes::BLUE: return blueMaxEmissiveColor;
    case LaserTypes::GREEN: return greenMaxEmissiveColor;
    case LaserTypes::YELLOW: return yellowMaxEmissiveColor;
    case LaserTypes::ORANGE: return orangeMaxEmissiveColor;
    case LaserTypes::PURPLE: return purpleMaxEmissiveColor;
  }
  // Reached when `type` matches no case, for example a number cast to the enum. Without a default
  // label, compilers can warn about an enumerator that has no case.
  return engine::Color::White();
}

engine::Color EnergyBoxColorTable::GetMinEmissiveColor(LaserTypes::LASER_TYPE type) const {
  switch (type) {
    case LaserTypes::RED: return redMinEmissiveColor;
    case LaserTypes::BLUE: return blueMinEmissiveColor;
    case LaserTypes::GREEN: return greenMinEmissiveColor;
    case LaserTypes::YELLOW: return yellowMinEmissiveColor;
    case LaserTypes::ORANGE: return orangeMinEmissiveColor;
    case LaserTypes::PURPLE: return purpleMinEmissiveColor;
  }
  return engine::Color::White();
}

}  // namespace Veltrane
