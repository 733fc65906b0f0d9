/*
 * Converts an EnergyBoxColorTable to and from JSON through one list of names and member pointers,
 * so loading, the check for unknown keys and saving agree on the same fields. Loading from a
 * string, a file or the resource folder ends in LoadText, which yields a table only if the record
 * holds exactly the listed fields. Saving builds the record in list order, and SaveToFile touches
 * the disk only once the whole text has been made.
 */
#include "game/stage/energy_box_color_table_io.h"

#include <cstddef>
#include <utility>

#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"

namespace Veltrane {

namespace {

// Reader and Writer put these names into their error messages, whichever of the load or save
// functions was called.
constexpr const char* kLoad = "EnergyBoxColorTableLoader::Load";
constexpr const char* kSave = "EnergyBoxColorTableLoader::Save";

// Ties a stored key to a pointer to member, so that `table.*f.member` reaches the same field in
// whichever table is at hand.
struct ColorField {
  const char* name;
  engine::Color EnergyBoxColorTable::*member;
};

// The stored order.
constexpr ColorField kFields[] = {
    {"defaultMinEmissiveColor", &EnergyBoxColorTable::defaultMinEmissiveColor},
    {"defaultMaxEmissiveColor", &EnergyBoxColorTable::defaultMaxEmissiveColor},
    {"redMaxEmissiveColor", &EnergyBoxColorTable::redMaxEmissiveColor},
    {"greenMaxEmissiveColor", &EnergyBoxColorTable::greenMaxEmissiveColor},
    {"blueMaxEmissiveColor", &EnergyBoxColorTable::blueMaxEmissiveColor},
    {"yellowMaxEmissiveColor", &EnergyBoxColorTable::yellowMaxEmissiveColor},
    {"orangeMaxEmissiveColor", &EnergyBoxColorTable::orangeMaxEmissiveColor},
    {"purpleMaxEmissiveColor", &EnergyBoxColorTable::purpleMaxEmissiveColor},
    {"redMinEmissiveColor", &EnergyBoxColorTable::redMinEmissiveColor},
    {"greenMinEmissiveColor", &EnergyBoxColorTable::greenMinEmissiveColor},
    {"blueMinEmissiveColor", &EnergyBoxColorTable::blueMinEmissiveColor},
    {"yellowMinEmissiveColor", &EnergyBoxColorTable::yellowMinEmissiveColor},
    {"orangeMinEmissiveColor", &EnergyBoxColorTable::orangeMinEmissiveColor},
    {"purpleMinEmissiveColor", &EnergyBoxColorTable::purpleMinEmissiveColor},
};

std::shared_ptr<EnergyBoxColorTable> LoadText(std::string_view text, std::string source) {
  const json_io::Reader r(kLoad, std::move(source));
  json_io::Node root;
  if (!r.Parse(text, root)) return nullptr;
  if (root.type != json_io::Node::Type::Record) {
    r.Fail("", "expected a record of colours");
    return nullptr;
  }
  // Unknown keys are looked for before missing ones, so a misspelt name is reported as it stands
  // in the file and not as the absence of the correct one.
  for (const std::string& key : root.keys) {
    bool known = false;
    for (const ColorField& f : kFields) known = known || key == f.name;
    if (!known) {
      r.Fail(key, "unknown field");
      return nullptr;
    }
  }
  // Starts with the constructor's fallback colours, but none of them reaches a caller: a missing
  // or unreadable field returns null before the table is handed out.
  auto table = std::make_shared<EnergyBoxColorTable>();
  for (const ColorField& f : kFields) {
    const json_io::Node* v = root.Find(f.name);
    if (!v) {
      r.Fail(f.name, "field is missing");
      return nullptr;
    }
    if (!r.ReadColor(*v, f.name, (*table).*f.member)) return nullptr;
  }
  return table;
}

std::shared_ptr<EnergyBoxColorTable> LoadFile(const std::filesystem::path& file, std::string source) {
  std::string text;
  // This Reader gets a copy of `source`, because the string is still needed for LoadText below.
  if (!json_io::Reader(kLoad, source).ReadFile(file, text)) return nullptr;
  return LoadText(text, std::move(source));
}

}  // namespace

std::shared_ptr<EnergyBoxColorTable> EnergyBoxColorTableLoader::LoadFromString(std::string_view text,
                                                                               std::string_view source) {
  return LoadText(text, std::string(source));
}

std::shared_ptr<EnergyBoxColorTable> EnergyBoxColorTableLoader::LoadFromFile(const std::filesystem::path& file) {
  return LoadFile(file, file.string());
}

std::shared_ptr<EnergyBoxColorTable> EnergyBoxColorTableLoader::LoadResource(const std::filesystem::path& assetsDir) {
  // Errors name the resource by its short path and extension, not by the full path of the assets
  // folder.
  return LoadFile(StageLoader::ResourceFile(assetsDir, kResourcePath),
                  std::string(kResourcePath) + std::string(StageLoader::kFileExtension));
}

std::optional<std::string> EnergyBoxColorTableLoader::SaveToString(const EnergyBoxColorTable& table,
                                                                   std::string_view destination) {
  json_io::Writer w(kSave, std::string(destination));
  json_io::Node root = json_io::Node::Record();
  // A component that cannot be stored does not end the loop, so each one is logged before ok() is
  // asked once for the whole table.
  for (const ColorField& f : kFields) root.Add(f.name, w.Color(table.*f.member, f.name));
  if (!w.ok()) return std::nullopt;
  return json_io::Print(root);
}

bool EnergyBoxColorTableLoader::SaveToFile(const EnergyBoxColorTable& table, const std::filesystem::path& file) {
  const std::optional<std::string> text = SaveToString(table, file.string());
  if (!text) return false;
  std::string why;
  if (!json_io::WriteTextFile(file, *text, why)) {
    // A temporary Writer, used only to log the disk error in the same format as the other save
    // errors.
    json_io::Writer(kSave, file.string()).Fail("", why);
    return false;
  }
  return true;
}

}  // namespace Veltrane
