// The colour-table file, <assets>/Resources/EnergyBoxColorTable.asset: one
// JSON record of the fourteen colours of EnergyBoxColorTable in field
// order, each as {"r", "g", "b", "a"}. Written and read back exactly, like
// the stage files; a malformed file is reported with its path and field.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/stage/energy_box_color_table.h"

namespace Veltrane {

class EnergyBoxColorTableLoader {
 public:
  static constexpr std::string_view kResourcePath = "EnergyBoxColorTable";

  // Null, with an error naming `source` and the field, when the text is not
  // a complete table.
  static std::shared_ptr<EnergyBoxColorTable> LoadFromString(std::string_view text, std::string_view source);
  static std::shared_ptr<EnergyBoxColorTable> LoadFromFile(const std::filesystem::path& file);
  // The shipped table below <assetsDir>/Resources.
  static std::shared_ptr<EnergyBoxColorTable> LoadResource(const std::filesystem::path& assetsDir);

  static std::optional<std::string> SaveToString(const EnergyBoxColorTable& table,
                                                 std::string_view destination = "EnergyBoxColorTable");
  static bool SaveToFile(const EnergyBoxColorTable& table, const std::filesystem::path& file);
};

}  // namespace Veltrane
