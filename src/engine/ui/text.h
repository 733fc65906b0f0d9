// A text label of the UI canvas: the string, its colour, size and
// alignment within its rectangle. The UI renderer lays it out; behaviours
// only set it. Labels let the pointer through unless made raycast targets,
// so a caption on a button never keeps the button from its press.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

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

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  Text() : Graphic(Color::Black(), false) {}
  explicit Text(std::string_view text) : Graphic(Color::Black(), false), m_text(text) {}

  const std::string& text() const { return m_text; }
  // Reuses the string's storage, so a label updated every frame with text
  // of a similar length stops allocating.
  void SetText(std::string_view text) { m_text.assign(text); }

  // Height of a line in canvas units.
  int fontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size; }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor a) { m_alignment = a; }

 private:
  std::string m_text;
  int m_fontSize = 14;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
};

}  // namespace engine::ui
