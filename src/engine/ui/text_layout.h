// Sets a string in lines: decodes UTF-8, picks each character's face
// (Latin, else the Japanese fallback), breaks lines at "\n" and where the
// wrap width runs out, and places the lines in a rectangle by alignment.
// Everything is in canvas units; the UI draw list turns the result into
// glyph quads, and Text asks it for preferred sizes.
//
// A layout object keeps its buffers, so laying out text of a size seen
// before allocates nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

struct TextStyle {
  float fontSize = 14.f;  // the em, canvas units
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;

  static TextStyle Of(const Text& text);
  // Distance between baselines, and the height of one line's box.
  float LineStep() const;
  float LineHeight() const;
};

struct LaidGlyph {
  const FontFace* face = nullptr;  // null when no font is installed
  int glyph = 0;
  uint32_t codepoint = 0;
  Vector2 pen{0.f};  // the pen on the baseline, in the rectangle's space
};

class TextLayout {
 public:
  struct Line {
    uint32_t first = 0;  // into the characters
    uint32_t end = 0;
    float width = 0.f;  // without trailing spaces
  };

  // Lays `text` out in `rect`; afterwards glyphs() holds every visible
  // glyph (not spaces) of the lines kept.
  void Layout(std::string_view text, const TextStyle& style, const Rect& rect);
  // The size of the text: widest line and the height of all lines; wraps
  // at `wrapWidth` when the style wraps and it is positive.
  Vector2 Measure(std::string_view text, const TextStyle& style, float wrapWidth);

  const std::vector<LaidGlyph>& glyphs() const { return m_glyphs; }
  const std::vector<Line>& lines() const { return m_lines; }

 private:
  struct Char {
    uint32_t codepoint;
    ResolvedGlyph glyph;
    float advance;  // canvas units, kerning towards the next included
    float kern;     // that kerning
  };
  void Shape(std::string_view text, const TextStyle& style);
  void BreakLines(float wrapWidth);
  float WidthOf(uint32_t first, uint32_t end) const;

  std::vector<Char> m_chars;
  std::vector<Line> m_lines;
  std::vector<LaidGlyph> m_glyphs;
};

}  // namespace engine::ui
