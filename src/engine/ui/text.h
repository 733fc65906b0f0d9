// A text label of the UI canvas: the string, its colour, size and
// alignment. The UI renderer lays it out; behaviours only set it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Component {
  ENGINE_COMPONENT(Text)
 public:
  Text() = default;
  explicit Text(std::string_view text) : m_text(text) {}

  bool enabled() const { return m_enabled; }
  void SetEnabled(bool e) { m_enabled = e; }

  const std::string& text() const { return m_text; }
  // Reuses the string's storage, so a label updated every frame with text
  // of a similar length stops allocating.
  void SetText(std::string_view text) { m_text.assign(text); }

  const Color& color() const { return m_color; }
  void SetColor(const Color& c) { m_color = c; }
  int fontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size; }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor a) { m_alignment = a; }

 private:
  bool m_enabled = true;
  std::string m_text;
  Color m_color = Color::Black();
  int m_fontSize = 14;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
};

}  // namespace engine::ui
