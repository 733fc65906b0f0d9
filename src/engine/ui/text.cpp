#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

namespace {
// The engine runs on one thread; one layout's buffers serve every query.
TextLayout& Scratch() {
  static TextLayout layout;
  return layout;
}
}  // namespace

Vector2 Text::GetPreferredSize(float width) const { return Scratch().Measure(m_text, TextStyle::Of(*this), width); }

float Text::preferredWidth() const { return Scratch().Measure(m_text, TextStyle::Of(*this), 0.f).x; }

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const float width = rt ? rt->rect().width : 0.f;
  return Scratch().Measure(m_text, TextStyle::Of(*this), width).y;
}

}  // namespace engine::ui
