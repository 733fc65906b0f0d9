// The glow colours of launchers and targets: each laser colour pulses
// between a minimum and a maximum emissive colour, and targets that do not
// take the laser's colour use the default pair. Shared by launchers and
// targets; the shipped values come from
// Resources/EnergyBoxColorTable.asset (energy_box_color_table_io.h), the
// constructor gives the fallbacks below.
#pragma once

#include "engine/core/math.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

struct EnergyBoxColorTable {
  // Stored fields, in the order the file keeps them.
  engine::Color defaultMinEmissiveColor{0.f, 0.f, 0.f, 1.f};
  engine::Color defaultMaxEmissiveColor{1.f, 1.f, 1.f, 1.f};
  engine::Color redMaxEmissiveColor{1.f, 0.f, 0.f, 1.f};
  engine::Color greenMaxEmissiveColor{0.f, 1.f, 0.f, 1.f};
  engine::Color blueMaxEmissiveColor{0.f, 0.f, 1.f, 1.f};
  engine::Color yellowMaxEmissiveColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  // Until the asset says otherwise orange glows like yellow and purple like red.
  engine::Color orangeMaxEmissiveColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color purpleMaxEmissiveColor{1.f, 0.f, 0.f, 1.f};
  engine::Color redMinEmissiveColor{1.f, 0.f, 0.f, 1.f};
  engine::Color greenMinEmissiveColor{0.f, 1.f, 0.f, 1.f};
  engine::Color blueMinEmissiveColor{0.f, 0.f, 1.f, 1.f};
  engine::Color yellowMinEmissiveColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color orangeMinEmissiveColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  engine::Color purpleMinEmissiveColor{1.f, 0.f, 0.f, 1.f};

  // The pair of a laser colour, chosen by name (the field order is not the
  // LASER_TYPE order); white for a value that is no laser colour.
  engine::Color GetMaxEmissiveColor(LaserTypes::LASER_TYPE type) const;
  engine::Color GetMinEmissiveColor(LaserTypes::LASER_TYPE type) const;
};

}  // namespace Veltrane
