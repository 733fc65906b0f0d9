#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/startup_timer.h"

namespace engine::ui {

// --- FontFace ------------------------------------------------------------------

struct FontFace::Impl {
  stbtt_fontinfo info;
};

FontFace::FontFace() : m_impl(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::unique_ptr<FontFace> face(new FontFace);
  // Read at its own size: a face is kept for the whole run.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    if (const long size = std::ftell(f); size > 0) face->m_data.reserve(static_cast<size_t>(size));
    std::rewind(f);
  }
  unsigned char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) face->m_data.insert(face->m_data.end(), buffer, buffer + n);
  std::fclose(f);
  face->m_data.shrink_to_fit();
  if (face->m_data.size() < 12) return nullptr;
  const int offset = stbtt_GetFontOffsetForIndex(face->m_data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->m_impl->info, face->m_data.data(), offset)) return nullptr;
  face->m_path = path;
  face->m_emScale = stbtt_ScaleForMappingEmToPixels(&face->m_impl->info, 1.f);
  if (!(face->m_emScale > 0.f)) return nullptr;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->m_impl->info, &ascent, &descent, &gap);
  face->m_ascent = static_cast<float>(ascent) * face->m_emScale;
  face->m_descent = static_cast<float>(-descent) * face->m_emScale;
  face->m_lineGap = static_cast<float>(gap) * face->m_emScale;
  return face;
}

int FontFace::GlyphIndex(uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint));
}

float FontFace::AdvanceEm(int glyph) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&m_impl->info, glyph, &advance, &bearing);
  return static_cast<float>(advance) * m_emScale;
}

float FontFace::KernEm(int left, int right) const {
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_impl->info, left, right)) * m_emScale;
}

bool FontFace::GlyphBox(int glyph, float pixelEm, int& x0, int& y0, int& x1, int& y1) const {
  if (stbtt_IsGlyphEmpty(&m_impl->info, glyph)) return false;
  const float s = m_emScale * pixelEm;
  stbtt_GetGlyphBitmapBox(&m_impl->info, glyph, s, s, &x0, &y0, &x1, &y1);
  return x1 > x0 && y1 > y0;
}

void FontFace::Rasterize(int glyph, float pixelEm, uint8_t* out, int w, int h, int stride) const {
  const float s = m_emScale * pixelEm;
  stbtt_MakeGlyphBitmap(&m_impl->info, out, w, h, stride, s, s, glyph);
}

// --- Fonts ---------------------------------------------------------------------

namespace {

// Debian's packages first (fonts-dejavu-core, fonts-ipafont-gothic,
// fonts-vlgothic), then where other distributions put the same files.
std::vector<std::string> StandardRegular() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"};
}
std::vector<std::string> StandardBold() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf"};
}
std::vector<std::string> StandardFallback() {
  return {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
          "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
          "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
          "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf"};
}

// Stand-in line metrics, close to a typical sans face's.
constexpr float kStandInAscent = 0.93f;
constexpr float kStandInDescent = 0.24f;

struct FontState {
  bool searched = false;
  bool fallbackSearched = false;
  std::vector<std::string> regularPaths = StandardRegular();
  std::vector<std::string> boldPaths = StandardBold();
  std::vector<std::string> fallbackPaths = StandardFallback();
  std::unique_ptr<FontFace> regular, bold, fallback;
  std::unordered_map<uint64_t, ResolvedGlyph> cache;
};

FontState& State() {
  static FontState s;
  return s;
}

std::unique_ptr<FontFace> First(const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    if (auto face = FontFace::Load(p)) return face;
  return nullptr;
}

// The fallback face is large (a Japanese font is several megabytes) and
// most runs never show a glyph the Latin faces lack, so it is read the first
// time one is asked for, or at once when there is no Latin face.
FontFace* FallbackFace() {
  FontState& s = State();
  if (!s.fallbackSearched) {
    s.fallbackSearched = true;
    const startup::Scope timed("fonts");
    s.fallback = First(s.fallbackPaths);
    if (!s.fallback && s.regular)
      Log::Write(LogLevel::Warning,
                 "Warning - Fonts::Load() - No Japanese font found (install fonts-ipafont-gothic); such glyphs show "
                 "as boxes...");
  }
  return s.fallback.get();
}

void Search() {
  FontState& s = State();
  if (s.searched) return;
  s.searched = true;
  const startup::Scope timed("fonts");
  s.regular = First(s.regularPaths);
  s.bold = First(s.boldPaths);
  if (!s.regular && !FallbackFace())
    Log::Write(LogLevel::Warning,
               "Warning - Fonts::Load() - No font file found (install fonts-dejavu-core); text is laid out but not "
               "drawn...");
}

const FontFace* Latin(FontStyle style) {
  Search();
  FontState& s = State();
  if (style == FontStyle::Bold && s.bold) return s.bold.get();
  return s.regular.get();
}

}  // namespace

const FontFace* Fonts::Primary(FontStyle style) {
  if (const FontFace* f = Latin(style)) return f;
  return FallbackFace();
}

const FontFace* Fonts::Fallback() {
  Search();
  return FallbackFace();
}

ResolvedGlyph Fonts::Resolve(uint32_t codepoint, FontStyle style) {
  Search();
  FontState& s = State();
  const uint64_t key = (static_cast<uint64_t>(style == FontStyle::Bold) << 32) | codepoint;
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  ResolvedGlyph r;
  const FontFace* primary = Primary(style);
  if (!primary) {
    r.advance = StandInAdvance(codepoint);
  } else {
    r.face = primary;
    r.glyph = primary->GlyphIndex(codepoint);
    if (r.glyph == 0) {
      if (const FontFace* fallback = FallbackFace(); fallback && fallback != primary) {
        if (const int g = fallback->GlyphIndex(codepoint); g != 0) {
          r.face = fallback;
          r.glyph = g;
        }
      }
    }
    r.advance = r.face->AdvanceEm(r.glyph);
  }
  s.cache.emplace(key, r);
  return r;
}

float Fonts::Ascent(FontStyle style) {
  const FontFace* f = Primary(style);
  return f ? f->ascent() : kStandInAscent;
}

float Fonts::Descent(FontStyle style) {
  const FontFace* f = Primary(style);
  return f ? f->descent() : kStandInDescent;
}

float Fonts::LineGap(FontStyle style) {
  const FontFace* f = Primary(style);
  return f ? f->lineGap() : 0.f;
}

void Fonts::SetSearchPaths(std::vector<std::string> regular, std::vector<std::string> bold,
                           std::vector<std::string> fallback) {
  FontState& s = State();
  s.regularPaths = std::move(regular);
  s.boldPaths = std::move(bold);
  s.fallbackPaths = std::move(fallback);
  s.regular.reset();
  s.bold.reset();
  s.fallback.reset();
  s.cache.clear();
  s.searched = false;
  s.fallbackSearched = false;
}

void Fonts::ResetSearchPaths() { SetSearchPaths(StandardRegular(), StandardBold(), StandardFallback()); }

float Fonts::StandInAdvance(uint32_t codepoint) {
  if (codepoint == '\n' || codepoint == '\r') return 0.f;
  if (IsCjk(codepoint)) return 1.f;
  return codepoint == ' ' ? 0.32f : 0.6f;
}

bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFFEF) ||   // full- and half-width forms
         (c >= 0x20000 && c <= 0x2FFFF);  // rare ideographs
}

uint32_t DecodeUtf8(const char* s, size_t size, size_t& i) {
  constexpr uint32_t kReplacement = 0xFFFD;
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  uint32_t cp = 0;
  uint32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07u;
    minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<size_t>(extra) >= size) {
    // Cut off before the sequence ends.
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past Unicode are not text.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace engine::ui
