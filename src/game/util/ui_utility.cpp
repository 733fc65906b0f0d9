/*
 * Forwards UI changes to their target after a null check; each warning names the method that was
 * called.
 */
#include "game/util/ui_utility.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/util/debug_log.h"

namespace Veltrane::Utillity {

void UiUtility::SetActive(engine::GameObject* obj, bool enabled) {
  // Only null is caught: the caller must still pass a living object.
  if (!obj) {
    DebugLog::WarningLog("Warning - UiUtility::SetActive() - Game Object is null...");
    return;
  }
  obj->SetActive(enabled);
}

void UiUtility::SetTextString(engine::ui::Text* text, std::string_view str) {
  if (!text) {
    DebugLog::WarningLog("Warning - UiUtility::SetTextString() - Text is null...");
    return;
  }
  text->SetText(str);
}

}  // namespace Veltrane::Utillity
