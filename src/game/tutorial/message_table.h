// The texts of one tutorial: a data asset holding one Message per text
// label of the tutorial, each message carrying its text in every language
// the game ships. Loaded from Resources/Tutorial/ (message_table_io.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Veltrane {

class Message {
 public:
  enum E_LANGUAGE_CODE : int32_t { JA = 0, EN = 1 };
  static constexpr int kLanguageCount = 2;

  // One entry per language, indexed by E_LANGUAGE_CODE.
  std::vector<std::string> text = std::vector<std::string>(kLanguageCount);
};

class MessageTable {
 public:
  // The text of message `index` in language `code`; empty, with a warning,
  // when there is none.
  std::string GetMessage(Message::E_LANGUAGE_CODE code, int index) const;

  // Unset stands for an asset saved without its list.
  std::optional<std::vector<Message>> messages = std::vector<Message>{};
};

}  // namespace Veltrane
