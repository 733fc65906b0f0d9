// The typefaces UI text is set in: a Latin face (regular and bold) and a
// Japanese-capable face that fills in, glyph by glyph, whatever the Latin
// face lacks. The game ships its own (fonts/ in the assets folder), each
// checked against the SHA-256 the build recorded for it before anything
// parses it; when a shipped file is missing or damaged, one error names it
// and the same face is looked for at the standard system places, and then
// another face stands in (bold for regular and back, the Japanese face for
// Latin). System files have no recorded digest, so they are checked for
// structure instead (font_check.h). Faces are loaded once per process and
// shared by every engine (they are read-only once loaded).
//
// Without any font file the UI still lays text out, with fixed stand-in
// metrics, so headless logic (preferred sizes, wrapping) never depends on
// what is installed; only the drawing of glyphs is skipped, and one warning
// says why.
//
// Sizes here are em sizes: an em of 1 is the font size of a Text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

enum class FontStyle { Normal, Bold };

// Where a face is read from. A file the game ships carries the digest the
// build recorded for it and is refused unless it matches; a system file
// (no digest) must pass the structural check.
struct FontSource {
  std::string path;
  bool shipped = false;
  std::string sha256;  // lower-case hex; empty for a shipped file the build has no record of
};

// Fonts larger than this are refused unread; the biggest CJK faces are
// about a quarter of it.
constexpr size_t kMaxFontFileBytes = 64u << 20;

// One TrueType face read from a file.
class FontFace {
 public:
  // Null, with `why` saying what is wrong, when the file cannot be read (it
  // must be a regular file), does not match its recorded digest or is not a
  // TrueType face the rasteriser can read safely.
  static std::unique_ptr<FontFace> Load(const FontSource& source, std::string& why);
  // The same checks on bytes already in memory.
  static std::unique_ptr<FontFace> FromBytes(std::vector<unsigned char> data, const FontSource& source,
                                             std::string& why);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return m_path; }
  int glyphCount() const { return m_numGlyphs; }
  // 0 when the face has no glyph for the codepoint (or its map names a
  // glyph the face does not have).
  int GlyphIndex(uint32_t codepoint) const;
  // Vertical metrics in ems: ascent above the baseline, descent below it
  // (positive), gap between lines.
  float ascent() const { return m_ascent; }
  float descent() const { return m_descent; }
  float lineGap() const { return m_lineGap; }
  float AdvanceEm(int glyph) const;
  float KernEm(int left, int right) const;

  // The glyph's coverage box at `pixelEm` pixels per em, in pixels from
  // the pen position on the baseline, y growing downwards. False for a
  // glyph that draws nothing (a space).
  bool GlyphBox(int glyph, float pixelEm, int& x0, int& y0, int& x1, int& y1) const;
  // Renders the glyph's coverage (0..255) into a w x h block of `out`
  // whose rows are `stride` bytes apart.
  void Rasterize(int glyph, float pixelEm, uint8_t* out, int w, int h, int stride) const;

 private:
  struct Impl;
  FontFace();
  std::string m_path;
  std::vector<unsigned char> m_data;
  std::unique_ptr<Impl> m_impl;
  int m_numGlyphs = 0;
  float m_emScale = 0.f;  // font units to ems
  float m_ascent = 0.f, m_descent = 0.f, m_lineGap = 0.f;
};

// A codepoint resolved to the face that draws it.
struct ResolvedGlyph {
  const FontFace* face = nullptr;  // null: no font is installed
  int glyph = 0;
  float advance = 0.f;  // ems
};

// The process's faces. Looked up on first use; never unloaded.
class Fonts {
 public:
  // The face a style is set in: its own Latin face, else the other Latin
  // style, else the Japanese face; null when no font could be loaded.
  static const FontFace* Primary(FontStyle style);
  static const FontFace* Fallback();
  static bool Available() { return Primary(FontStyle::Normal) != nullptr; }

  // The face and glyph that draw `codepoint` in `style`: the Latin face if
  // it has the glyph, else the fallback if it has it, else the Latin face's
  // missing-glyph box. Cached; a warm lookup never allocates.
  static ResolvedGlyph Resolve(uint32_t codepoint, FontStyle style);
  // Line metrics of a style, in ems; stand-ins when no font is installed.
  static float Ascent(FontStyle style);
  static float Descent(FontStyle style);
  static float LineGap(FontStyle style);

  // The assets folder whose fonts/ holds the shipped faces (the game sets
  // the one it reads its data from; builds default to their source tree's).
  // Drops the faces loaded so far, like SetSources.
  static void SetAssetsDirectory(std::filesystem::path dir);
  // The shipped faces' file names under fonts/, per role.
  static constexpr const char* kRegularFile = "DejaVuSans-Subset.ttf";
  static constexpr const char* kBoldFile = "DejaVuSans-Bold-Subset.ttf";
  static constexpr const char* kFallbackFile = "VL-Gothic-Subset.ttf";
  // A shipped file under the assets folder with its recorded digest.
  static FontSource Shipped(const char* fileName);

  // The files looked for, in order, per role. Tests point these elsewhere
  // (an empty list finds nothing); Reset goes back to the shipped faces and
  // the standard system places. Either drops the faces loaded so far, so
  // only call them while no text is being drawn.
  static void SetSources(std::vector<FontSource> regular, std::vector<FontSource> bold,
                         std::vector<FontSource> fallback);
  static void ResetSources();

  // Advance of a glyph when no font is installed: narrow for Latin text,
  // a full em for CJK, so wrapping behaves alike with or without fonts.
  static float StandInAdvance(uint32_t codepoint);
};

// Whether text may break a line before or after this codepoint without a
// space (CJK ideographs, kana, full-width forms).
bool IsCjk(uint32_t codepoint);

// Decodes one UTF-8 sequence at `s[i]`, advancing `i`; malformed input
// answers U+FFFD and skips one byte.
uint32_t DecodeUtf8(const char* s, size_t size, size_t& i);

}  // namespace engine::ui
