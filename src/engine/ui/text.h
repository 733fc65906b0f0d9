// A text label of the UI canvas: the string (UTF-8), its colour, size,
// style and alignment within its rectangle. The UI draw list lays it out
// (engine/ui/text_layout.h) and draws it; behaviours only set it. Labels
// let the pointer through unless made raycast targets, so a caption on a
// button never keeps the button from its press.
//
// Layout: lines break at "\n" and, while horizontal wrapping is on, where
// the next word would cross the rectangle's right edge (Japanese text
// breaks between any two characters; a single word wider than the line
// runs past the edge); the block of lines is placed by the alignment. Lines that do not fit the height still show unless vertical
// truncation is asked for.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/font.h"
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

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Overflow, Truncate };

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  Text() : Graphic(Color::Black(), false) {}
  explicit Text(std::string_view text) : Graphic(Color::Black(), false), m_text(text) {}

  const std::string& text() const { return m_text; }
  // Reuses the string's storage, so a label updated every frame with text
  // of a similar length stops allocating.
  void SetText(std::string_view text) { m_text.assign(text); }

  // The em size in canvas units (capitals stand about 0.73 of it, a line
  // takes about 1.17 of it).
  int fontSize() const { return m_fontSize; }
  void SetFontSize(int size) { m_fontSize = size; }
  FontStyle fontStyle() const { return m_fontStyle; }
  void SetFontStyle(FontStyle style) { m_fontStyle = style; }
  // Multiplies the distance between baselines.
  float lineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor a) { m_alignment = a; }
  HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode mode) { m_horizontalOverflow = mode; }
  VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode mode) { m_verticalOverflow = mode; }

  // The size the text takes, in canvas units: unwrapped, or wrapped at
  // `width` when wrapping is on and `width` is positive.
  Vector2 GetPreferredSize(float width = 0.f) const;
  // Unwrapped width and the height when wrapped in the current rectangle.
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  std::string m_text;
  int m_fontSize = 14;
  FontStyle m_fontStyle = FontStyle::Normal;
  float m_lineSpacing = 1.f;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Overflow;
};

}  // namespace engine::ui
