/*
 * Picks a text by message index, then language code, and returns a copy; a failed step logs a
 * warning and gives an empty string.
 */
#include "game/tutorial/message_table.h"

#include "game/util/debug_log.h"

namespace Veltrane {

std::string MessageTable::GetMessage(Message::E_LANGUAGE_CODE code, int index) const {
  if (!messages) {
    DebugLog::WarningLog("Warning - MessageTable::GetMessage() - MessageList is null...");
    return {};
  }
  if (index < 0 || index >= static_cast<int>(messages->size())) {
    DebugLog::WarningLog("Warning - MessageTable::GetMessage() - Index is out of range...");
    return {};
  }
  const std::vector<std::string>& text = (*messages)[static_cast<size_t>(index)].text;
  // The bound is this message's own list, since text is a plain vector that may hold fewer than
  // kLanguageCount entries.
  if (code < 0 || code >= static_cast<int>(text.size())) {
    DebugLog::WarningLog("Warning - MessageTable::GetMessage() - Language Code is out of range...");
    return {};
  }
  return text[static_cast<size_t>(code)];
}

}  // namespace Veltrane
