// Stage files. Each StageData is one JSON file under
// <assets>/Resources/Stage/Data/lvN/<name>.asset whose fields keep the
// names, order and types of StageData (vectors as {"x", "y", "z"}, enums as
// integers, records nested). The stage table is
// <assets>/Resources/Stage/StageTable.asset:
//   {"level": [{"stageData": ["Stage/Data/lv1/stage_01", ...]}, ...]}
// listing resource paths: relative to Resources/, without ".asset".
//
// Loading and saving round-trip exactly: a file written here is read back
// into the same values and written again byte for byte.
//
// Nothing here throws. A malformed file is reported through DebugLog as an
// error naming the file and the field:
//   "Error - StageLoader::Load() - Stage/Data/lv1/stage_01.asset: moveContainers[0].childObjectKind: 12 is not an object kind..."
// and loading goes on without it. In the table, a stage that cannot be
// loaded keeps its place as a stage with a loadError (StageData::Loaded()
// is false), so no later stage moves; an unknown field is reported and
// ignored; a broken level entry stays, empty.
//
// Inputs are bounded, so a hostile file is refused instead of costing
// minutes or gigabytes: see the limits below.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/stage/stage_data.h"

namespace Veltrane {

class StageLoader {
 public:
  static constexpr std::string_view kResourcesFolder = "Resources";
  static constexpr std::string_view kFileExtension = ".asset";
  static constexpr std::string_view kTableResourcePath = "Stage/StageTable";

  // Far above what any shipped stage needs (the largest holds a few dozen
  // objects in a few kilobytes). Objects count the carried children too.
  static constexpr std::size_t kMaxStageFileBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxObjectsPerStage = 500;
  static constexpr std::size_t kMaxTableFileBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxLevels = 100;
  static constexpr std::size_t kMaxStages = 1000;
  // Save keys the game writes records under itself; a stage using one
  // would overwrite them.
  static constexpr std::string_view kReservedSaveKeys[] = {"UserData"};

  // One stage from file text; `source` names it in messages. Null on error.
  static std::shared_ptr<StageData> LoadFromString(std::string_view text, std::string_view source);
  // One stage file; messages name `file` as given.
  static std::shared_ptr<StageData> LoadFromFile(const std::filesystem::path& file);
  // The stage at a resource path ("Stage/Data/lv1/stage_01") below
  // <assetsDir>/Resources; the result remembers the path.
  static std::shared_ptr<StageData> LoadResource(const std::filesystem::path& assetsDir,
                                                 std::string_view resourcePath);

  // The file text of a stage; nullopt, with an error naming `destination`
  // and the field, when the stage holds what a file cannot (a float that is
  // not finite, a missing record, text that is not UTF-8).
  static std::optional<std::string> SaveToString(const StageData& data,
                                                 std::string_view destination = "StageData");
  // Writes through a temporary file, so a failed save leaves the old file.
  static bool SaveToFile(const StageData& data, const std::filesystem::path& file);
  // Writes the stage to its own resourcePath below <assetsDir>/Resources.
  static bool SaveResource(const StageData& data, const std::filesystem::path& assetsDir);

  // The whole table from <assetsDir>/Resources/Stage/StageTable.asset with
  // every stage it lists. Never null: an unreadable table is an empty one.
  // A path listed twice gives the same StageData both times.
  static std::shared_ptr<StageTable> LoadTable(const std::filesystem::path& assetsDir);
  // The same from table text; `source` names it in messages.
  static std::shared_ptr<StageTable> LoadTableFromString(std::string_view text,
                                                         const std::filesystem::path& assetsDir,
                                                         std::string_view source);

  // The table file's text, listing every stage by its resourcePath;
  // nullopt with an error when a stage has no valid path.
  static std::optional<std::string> SaveTableToString(const StageTable& table,
                                                      std::string_view destination = "StageTable");
  // Writes the table file only; stage files are written with SaveResource.
  static bool SaveTable(const StageTable& table, const std::filesystem::path& assetsDir);

  // Empty when a stage of the table may use `key` as its save key (it is
  // not reserved), otherwise what is wrong with it. The table refuses such
  // a stage at load; a single stage file read alone is not checked.
  static std::string CheckSaveKey(std::string_view key);
  // Empty when `resourcePath` names a place inside Resources/, otherwise
  // what is wrong with it.
  static std::string CheckResourcePath(std::string_view resourcePath);
  // <assetsDir>/Resources/<resourcePath>.asset
  static std::filesystem::path ResourceFile(const std::filesystem::path& assetsDir, std::string_view resourcePath);
};

}  // namespace Veltrane
