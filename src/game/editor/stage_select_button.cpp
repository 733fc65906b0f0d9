/*
 * Stores a list node's stage index and passes the name on, skipping the label when none is set.
 */
#include "game/editor/stage_select_button.h"

#include "engine/ui/text.h"

namespace Veltrane {

void StageSelectButton::SetText(engine::ui::Text* text) { m_text = text; }

void StageSelectButton::Setup(int index, std::string_view stageName) {
  m_index = index;
  if (engine::ui::Text* label = m_text.Get()) label->SetText(stageName);
}

}  // namespace Veltrane
