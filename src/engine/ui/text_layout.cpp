#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Japanese punctuation and small kana that must not begin a line.
bool NoBreakBefore(uint32_t c) {
  switch (c) {
    case 0x3001:  // 、
    case 0x3002:  // 。
    case 0xFF0C:  // ，
    case 0xFF0E:  // ．
    case 0x30FB:  // ・
    case 0xFF1A:  // ：
    case 0xFF1B:  // ；
    case 0xFF1F:  // ？
    case 0xFF01:  // ！
    case 0x30FC:  // ー
    case 0x300D:  // 」
    case 0x300F:  // 』
    case 0xFF09:  // ）
    case 0x3011:  // 】
    case 0x3009:  // 〉
    case 0x300B:  // 》
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049:  // ぁぃぅぇぉ
    case 0x3063: case 0x3083: case 0x3085: case 0x3087:               // っゃゅょ
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9:  // ァィゥェォ
    case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:               // ッャュョ
      return true;
    default:
      return false;
  }
}

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

TextStyle TextStyle::Of(const Text& text) {
  TextStyle s;
  s.fontSize = static_cast<float>(std::max(text.fontSize(), 0));
  s.fontStyle = text.fontStyle();
  s.lineSpacing = text.lineSpacing();
  s.alignment = text.alignment();
  s.horizontalOverflow = text.horizontalOverflow();
  s.verticalOverflow = text.verticalOverflow();
  return s;
}

float TextStyle::LineHeight() const { return (Fonts::Ascent(fontStyle) + Fonts::Descent(fontStyle)) * fontSize; }

float TextStyle::LineStep() const {
  return (Fonts::Ascent(fontStyle) + Fonts::Descent(fontStyle) + Fonts::LineGap(fontStyle)) * fontSize * lineSpacing;
}

void TextLayout::Shape(std::string_view text, const TextStyle& style) {
  m_chars.clear();
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = DecodeUtf8(text.data(), text.size(), i);
    if (cp == '\r') continue;
    const uint32_t shown = cp == '\t' ? ' ' : cp;
    const ResolvedGlyph g = cp == '\n' ? ResolvedGlyph{} : Fonts::Resolve(shown, style.fontStyle);
    m_chars.push_back({cp, g, g.advance * style.fontSize, 0.f});
  }
  for (size_t i = 0; i + 1 < m_chars.size(); ++i) {
    Char& a = m_chars[i];
    const Char& b = m_chars[i + 1];
    if (a.glyph.face && a.glyph.face == b.glyph.face) {
      a.kern = a.glyph.face->KernEm(a.glyph.glyph, b.glyph.glyph) * style.fontSize;
      a.advance += a.kern;
    }
  }
}

float TextLayout::WidthOf(uint32_t first, uint32_t end) const {
  while (end > first && IsSpace(m_chars[end - 1].codepoint)) --end;
  float w = 0.f;
  for (uint32_t i = first; i < end; ++i) w += m_chars[i].advance;
  // The kerning towards a character on the next line does not count.
  if (end > first) w -= m_chars[end - 1].kern;
  return w;
}

void TextLayout::BreakLines(float wrapWidth) {
  m_lines.clear();
  const auto n = static_cast<uint32_t>(m_chars.size());
  const bool wrap = wrapWidth > 0.f;
  uint32_t lineStart = 0;
  uint32_t breakAt = 0;  // the line may end before this character; 0: no place yet
  float width = 0.f;
  const auto push = [&](uint32_t end) { m_lines.push_back({lineStart, end, WidthOf(lineStart, end)}); };
  for (uint32_t i = 0; i < n; ++i) {
    const Char& c = m_chars[i];
    if (c.codepoint == '\n') {
      push(i);
      lineStart = i + 1;
      breakAt = 0;
      width = 0.f;
      continue;
    }
    const bool space = IsSpace(c.codepoint);
    // Next to a CJK character a line may break without a space, but never
    // before closing punctuation or a small kana.
    if (i > lineStart && !NoBreakBefore(c.codepoint) && (IsCjk(c.codepoint) || IsCjk(m_chars[i - 1].codepoint)))
      breakAt = i;
    // Spaces may hang past the edge; they are trimmed from the line.
    if (wrap && !space && i > lineStart && width + c.advance > wrapWidth + 1e-3f) {
      if (breakAt > lineStart) {
        // Back to the last place a line may end; what follows it is set
        // again from the start of the new line.
        push(breakAt);
        lineStart = breakAt;
        while (lineStart < n && IsSpace(m_chars[lineStart].codepoint)) ++lineStart;
        breakAt = 0;
        width = 0.f;
        i = lineStart - 1;
        continue;
      }
      // A word wider than the line stays whole and runs past the edge:
      // a caption split between its letters reads worse than one that is
      // a little too wide.
    }
    width += c.advance;
    if (space) breakAt = i + 1;
  }
  push(n);
}

void TextLayout::Layout(std::string_view text, const TextStyle& style, const Rect& rect) {
  m_glyphs.clear();
  Shape(text, style);
  BreakLines(style.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(rect.width, 1e-3f) : 0.f);
  if (m_chars.empty()) {
    m_lines.clear();
    return;
  }

  const float step = style.LineStep();
  const float lineHeight = style.LineHeight();
  size_t kept = m_lines.size();
  if (style.verticalOverflow == VerticalWrapMode::Truncate) {
    // Only lines whose whole box fits the rectangle.
    if (rect.height + 1e-3f < lineHeight)
      kept = 0;
    else if (step > 0.f)
      kept = std::min(kept, static_cast<size_t>(std::floor((rect.height - lineHeight) / step + 1e-4f)) + 1);
    m_lines.resize(kept);
  }
  if (kept == 0) return;

  const float blockHeight = static_cast<float>(kept - 1) * step + lineHeight;
  const int column = static_cast<int>(style.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(style.alignment) / 3;     // upper, middle, lower
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
  if (row == 2) top = rect.y + blockHeight;
  const float ascent = Fonts::Ascent(style.fontStyle) * style.fontSize;

  for (size_t li = 0; li < kept; ++li) {
    const Line& line = m_lines[li];
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - line.width;
    const float baseline = top - ascent - static_cast<float>(li) * step;
    for (uint32_t i = line.first; i < line.end; ++i) {
      const Char& c = m_chars[i];
      if (!IsSpace(c.codepoint)) m_glyphs.push_back({c.glyph.face, c.glyph.glyph, c.codepoint, {x, baseline}});
      x += c.advance;
    }
  }
}

Vector2 TextLayout::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  Shape(text, style);
  if (m_chars.empty()) {
    m_lines.clear();
    return Vector2(0.f);
  }
  BreakLines(style.horizontalOverflow == HorizontalWrapMode::Wrap ? wrapWidth : 0.f);
  float width = 0.f;
  for (const Line& l : m_lines) width = std::max(width, l.width);
  const float height = static_cast<float>(m_lines.size() - 1) * style.LineStep() + style.LineHeight();
  return {width, height};
}

}  // namespace engine::ui
