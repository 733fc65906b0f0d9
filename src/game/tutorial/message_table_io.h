// Message-table files, <assets>/Resources/Tutorial/<name>.asset:
//   {"messages": [{"text": ["<Japanese>", "<English>"]}, ...]}
// one record per message in label order, each "text" listing exactly one
// string per language in E_LANGUAGE_CODE order. Nothing else is allowed in
// the file: a malformed one is reported with its path and the field, and
// gives no table.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "game/tutorial/message_table.h"

namespace Veltrane {

class MessageTableLoader {
 public:
  static constexpr std::string_view kFolder = "Tutorial";

  static std::shared_ptr<MessageTable> LoadFromString(std::string_view text, std::string_view source);
  static std::shared_ptr<MessageTable> LoadFromFile(const std::filesystem::path& file);
  // `resourcePath` relative to Resources/, without ".asset"
  // ("Tutorial/TapCarrierMessages").
  static std::shared_ptr<MessageTable> LoadResource(const std::filesystem::path& assetsDir,
                                                    std::string_view resourcePath);
};

}  // namespace Veltrane
