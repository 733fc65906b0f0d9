// Text layout: UTF-8, line breaking, alignment and preferred sizes. Most
// cases run on the stand-in metrics of a machine without fonts, so the
// figures are exact and the same everywhere; a few check the real faces
// and skip where they are not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui_fixture.h"

namespace {

namespace ui = engine::ui;
using engine::Vector2;

// Stand-in metrics: Latin letters 0.6 em, a space 0.32 em, CJK 1 em; a
// line box 0.93 + 0.24 em and no gap.
constexpr float kLetter = 6.f;  // at font size 10
constexpr float kSpace = 3.2f;
constexpr float kLine = 11.7f;

class NoFonts : public ::testing::Test {
 protected:
  void SetUp() override { ui::Fonts::SetSources({}, {}, {}); }
  void TearDown() override { ui::Fonts::ResetSources(); }

  static ui::TextStyle Style(ui::TextAnchor anchor = ui::TextAnchor::UpperLeft) {
    ui::TextStyle s;
    s.fontSize = 10.f;
    s.alignment = anchor;
    return s;
  }
  // The text of each laid-out line, as codepoints (ASCII in these cases).
  std::vector<std::string> Lines(const std::string& text, float width) {
    layout.Measure(text, Style(), width);
    std::vector<std::string> out;
    for (const auto& l : layout.lines()) {
      std::string s;
      for (size_t i = 0, k = 0; i < text.size() && k < l.end; ++k) {
        const size_t at = i;
        ui::DecodeUtf8(text.data(), text.size(), i);
        if (k >= l.first) s.append(text, at, i - at);
      }
      out.push_back(s);
    }
    return out;
  }

  ui::TextLayout layout;
  engine::LogCapture quiet;  // the missing-font warning, once per test
};

TEST(Utf8, DecodesAndRejectsMalformedInput) {
  struct Case {
    const char* bytes;
    uint32_t first;
    size_t consumed;
  };
  const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},              // é
      {"\xE3\x81\x82", 0x3042, 3},        // あ
      {"\xF0\x9F\x98\x80", 0x1F600, 4},   // an emoji, past the 16-bit range
      {"\xFF", 0xFFFD, 1},                // never a lead byte
      {"\xE3\x81", 0xFFFD, 1},            // cut short
      {"\xC0\x80", 0xFFFD, 1},            // overlong zero
      {"\xED\xA0\x80", 0xFFFD, 1},        // a surrogate half
      {"\xE3\x41\x42", 0xFFFD, 1},        // a continuation byte missing
  };
  for (const Case& c : cases) {
    const std::string s(c.bytes);
    size_t i = 0;
    EXPECT_EQ(ui::DecodeUtf8(s.data(), s.size(), i), c.first) << s;
    EXPECT_EQ(i, c.consumed) << s;
  }
}

TEST_F(NoFonts, MeasuresWithStandInMetricsAndWarnsOnce) {
  engine::LogCapture& log = quiet;
  EXPECT_FALSE(ui::Fonts::Available());
  const Vector2 size = layout.Measure("Hello world", Style(), 0.f);
  EXPECT_FLOAT_EQ(size.x, 10 * kLetter + kSpace);
  EXPECT_FLOAT_EQ(size.y, kLine);
  layout.Measure("again", Style(), 0.f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("No font could be loaded"));
  EXPECT_EQ(layout.Measure("", Style(), 0.f), Vector2(0.f));
}

TEST_F(NoFonts, BreaksLines) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Hello world", 0.f, {"Hello world"}},  // no wrapping
      {"Hello world", 40.f, {"Hello ", "world"}},
      {"Hello world", 63.2f, {"Hello world"}},  // exactly fits
      {"one two three", 50.f, {"one two ", "three"}},
      {"abcdefghij", 25.f, {"abcdefghij"}},  // a word too long for the line stays whole
      {"a\nb\n\nc", 0.f, {"a", "b", "", "c"}},
      {"ab cdefghijk", 30.f, {"ab ", "cdefghijk"}},
      {"ab cdefghijk lm", 30.f, {"ab ", "cdefghijk ", "lm"}},
      // Japanese breaks between characters, never before 。 or a small kana.
      {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A", 25.f,
       {"\xE3\x81\x82\xE3\x81\x84", "\xE3\x81\x86\xE3\x81\x88", "\xE3\x81\x8A"}},
      {"\xE3\x81\x82\xE3\x81\x84\xE3\x80\x82\xE3\x81\x86", 25.f,
       {"\xE3\x81\x82", "\xE3\x81\x84\xE3\x80\x82", "\xE3\x81\x86"}},
      {"\xE3\x81\x82\xE3\x81\xA3\xE3\x81\x82", 25.f, {"\xE3\x81\x82\xE3\x81\xA3", "\xE3\x81\x82"}},  // あっ|あ
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST_F(NoFonts, TrailingSpacesDoNotWidenALine) {
  const Vector2 size = layout.Measure("ab   \ncd", Style(), 0.f);
  EXPECT_FLOAT_EQ(size.x, 2 * kLetter);
  EXPECT_FLOAT_EQ(size.y, 2 * kLine);
}

TEST_F(NoFonts, PlacesTheBlockByAlignment) {
  // "ab" is 12 wide and one 11.7 line tall in a 100 x 50 rectangle whose
  // lower-left corner is at (-50, -25).
  const ui::Rect rect{-50, -25, 100, 50};
  const float ascent = 9.3f;
  struct Case {
    ui::TextAnchor anchor;
    float x;
    float baseline;
  };
  const Case cases[] = {
      {ui::TextAnchor::UpperLeft, -50.f, 25.f - ascent},
      {ui::TextAnchor::UpperRight, 50.f - 12.f, 25.f - ascent},
      {ui::TextAnchor::MiddleCenter, -6.f, kLine / 2 - ascent},
      {ui::TextAnchor::MiddleLeft, -50.f, kLine / 2 - ascent},
      {ui::TextAnchor::LowerCenter, -6.f, -25.f + kLine - ascent},
      {ui::TextAnchor::LowerRight, 50.f - 12.f, -25.f + kLine - ascent},
  };
  for (const Case& c : cases) {
    layout.Layout("ab", Style(c.anchor), rect);
    ASSERT_EQ(layout.glyphs().size(), 2u);
    EXPECT_NEAR(layout.glyphs()[0].pen.x, c.x, 1e-4f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(layout.glyphs()[1].pen.x, c.x + kLetter, 1e-4f);
    EXPECT_NEAR(layout.glyphs()[0].pen.y, c.baseline, 1e-4f) << static_cast<int>(c.anchor);
  }
  // Two lines centred as a block: the first baseline one line higher.
  layout.Layout("ab\ncd", Style(ui::TextAnchor::MiddleCenter), rect);
  ASSERT_EQ(layout.glyphs().size(), 4u);
  EXPECT_NEAR(layout.glyphs()[0].pen.y, kLine - ascent, 1e-4f);
  EXPECT_NEAR(layout.glyphs()[2].pen.y, -ascent, 1e-4f);
}

TEST_F(NoFonts, TruncationKeepsOnlyWholeLines) {
  ui::TextStyle style = Style();
  style.verticalOverflow = ui::VerticalWrapMode::Truncate;
  layout.Layout("a\nb\nc", style, {0, 0, 100, 2 * kLine + 1});
  EXPECT_EQ(layout.lines().size(), 2u);
  EXPECT_EQ(layout.glyphs().size(), 2u);
  layout.Layout("a\nb\nc", style, {0, 0, 100, kLine - 1});
  EXPECT_TRUE(layout.glyphs().empty());
  style.verticalOverflow = ui::VerticalWrapMode::Overflow;
  layout.Layout("a\nb\nc", style, {0, 0, 100, kLine - 1});
  EXPECT_EQ(layout.glyphs().size(), 3u);
}

TEST_F(NoFonts, TextComponentReportsItsPreferredSize) {
  ui_test::UiWorld u;
  auto* text = u.Add<ui::Text>(u.Centred("Label", {40, 100}));
  text->SetText("Hello world");
  text->SetFontSize(10);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 10 * kLetter + kSpace);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 2 * kLine) << "wrapped in its 40-unit rectangle";
  text->SetHorizontalOverflow(ui::HorizontalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(text->preferredHeight(), kLine);
  text->SetLineSpacing(2.f);
  text->SetText("a\nb");
  EXPECT_FLOAT_EQ(text->GetPreferredSize().y, 2 * kLine + kLine);
}

TEST(Fonts, LatinFirstThenTheJapaneseFacePerGlyph) {
  if (!ui::Fonts::Available()) GTEST_SKIP() << "no font installed";
  const ui::ResolvedGlyph a = ui::Fonts::Resolve('A', ui::FontStyle::Normal);
  ASSERT_NE(a.face, nullptr);
  EXPECT_EQ(a.face, ui::Fonts::Primary(ui::FontStyle::Normal));
  EXPECT_NE(a.glyph, 0);
  EXPECT_GT(a.advance, 0.3f);
  EXPECT_LT(a.advance, 1.f);
  if (!ui::Fonts::Fallback()) GTEST_SKIP() << "no Japanese font installed";
  const ui::ResolvedGlyph kana = ui::Fonts::Resolve(0x3042, ui::FontStyle::Normal);  // あ
  EXPECT_EQ(kana.face, ui::Fonts::Fallback());
  EXPECT_NE(kana.glyph, 0);
  EXPECT_NEAR(kana.advance, 1.f, 0.05f) << "full width";
  // A bold Latin run still falls back for the kana.
  EXPECT_EQ(ui::Fonts::Resolve(0x3042, ui::FontStyle::Bold).face, ui::Fonts::Fallback());
  // Mixed text measures as the sum of its parts.
  ui::TextLayout layout;
  ui::TextStyle s;
  s.fontSize = 20.f;
  const float latin = layout.Measure("Ab", s, 0.f).x;
  const float mixed = layout.Measure("Ab\xE3\x81\x82", s, 0.f).x;
  EXPECT_NEAR(mixed - latin, kana.advance * 20.f, 0.5f);
}

}  // namespace
