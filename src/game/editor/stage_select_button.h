// One node of the editor's stage list: remembers the flat index of its
// stage and shows the stage's name on its label.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace Veltrane {

class StageSelectButton : public engine::Behaviour {
  ENGINE_COMPONENT(StageSelectButton)
 public:
  int Index() const { return m_index; }
  void Setup(int index, std::string_view stageName);

  // Node template setting.
  void SetText(engine::ui::Text* text);
  engine::ui::Text* text() const { return m_text.Get(); }

 private:
  int m_index = 0;
  engine::Ref<engine::ui::Text> m_text;
};

}  // namespace Veltrane
