#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/sha256.h"
#include "engine/platform/files.h"
#include "engine/ui/font_check.h"
#include "engine/ui/font_digests.h"
#include "engine/core/startup_timer.h"

namespace engine::ui {

// --- FontFace ------------------------------------------------------------------

struct FontFace::Impl {
  stbtt_fontinfo info;
  FontLayout layout;
};

FontFace::FontFace() : m_impl(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

namespace {

// Through the file door, like every file the game reads: regular files
// only (a FIFO or device is refused without blocking on it), bounded, and
// served by the platform's handler (the browser build's packaged assets).
bool ReadFontFile(const std::string& path, std::vector<unsigned char>& out, std::string& why) {
  std::string bytes;
  const Files::Result r = Files::Read(path, bytes, kMaxFontFileBytes);
  switch (r.status) {
    case Files::Status::Ok:
      out.assign(bytes.begin(), bytes.end());
      return true;
    case Files::Status::Missing:
      why = "is missing";
      return false;
    case Files::Status::NotRegular:
      why = "is not a regular file";
      return false;
    case Files::Status::TooLarge:
      why = "is larger than any font the game reads";
      return false;
    case Files::Status::Failed:
      break;
  }
  // The caller names the file already.
  why = "cannot be read (" + r.WhyAfter(path) + ")";
  return false;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Load(const FontSource& source, std::string& why) {
  std::vector<unsigned char> data;
  if (!ReadFontFile(source.path, data, why)) return nullptr;
  return FromBytes(std::move(data), source, why);
}

std::unique_ptr<FontFace> FontFace::FromBytes(std::vector<unsigned char> data, const FontSource& source,
                                              std::string& why) {
  if (data.empty()) {
    why = "is empty";
    return nullptr;
  }
  if (source.shipped) {
    if (source.sha256.empty()) {
      why = "has no digest recorded by the build";
      return nullptr;
    }
    if (ToHex(Sha256(data.data(), data.size())) != source.sha256) {
      why = "is damaged (it does not match the digest recorded at build time)";
      return nullptr;
    }
  }
  std::unique_ptr<FontFace> face(new FontFace);
  face->m_data = std::move(data);
  // Even a file that matches its digest goes through the structural check:
  // it is cheap next to reading the file, and it gives every glyph's true
  // extent for sizing its bitmap.
  if (!CheckTrueType(face->m_data.data(), face->m_data.size(), face->m_impl->layout, why)) return nullptr;
  stbtt_fontinfo& info = face->m_impl->info;
  if (!stbtt_InitFont(&info, face->m_data.data(), 0)) {
    why = "holds no face the rasteriser can use";
    return nullptr;
  }
  // The kerning readers follow the file's offsets unchecked: the pair table
  // is used only where the check found it whole, the positioning table only
  // in a file whose bytes the build recorded.
  if (!face->m_impl->layout.kernUsable) info.kern = 0;
  if (!source.shipped) info.gpos = 0;
  face->m_numGlyphs = face->m_impl->layout.numGlyphs;
  face->m_path = source.path;
  face->m_emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
  if (!(face->m_emScale > 0.f) || !std::isfinite(face->m_emScale)) {
    why = "has no usable em size";
    return nullptr;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  face->m_ascent = static_cast<float>(ascent) * face->m_emScale;
  face->m_descent = static_cast<float>(-descent) * face->m_emScale;
  face->m_lineGap = static_cast<float>(gap) * face->m_emScale;
  return face;
}

int FontFace::GlyphIndex(uint32_t codepoint) const {
  if (codepoint > 0x10FFFF) return 0;
  const int g = stbtt_FindGlyphIndex(&m_impl->info, static_cast<int>(codepoint));
  return g > 0 && g < m_numGlyphs ? g : 0;
}

float FontFace::AdvanceEm(int glyph) const {
  if (glyph < 0 || glyph >= m_numGlyphs) return 0.f;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&m_impl->info, glyph, &advance, &bearing);
  return static_cast<float>(advance) * m_emScale;
}

float FontFace::KernEm(int left, int right) const {
  if (left < 0 || left >= m_numGlyphs || right < 0 || right >= m_numGlyphs) return 0.f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_impl->info, left, right)) * m_emScale;
}

bool FontFace::GlyphBox(int glyph, float pixelEm, int& x0, int& y0, int& x1, int& y1) const {
  if (glyph < 0 || glyph >= m_numGlyphs) return false;
  const FontLayout::Box& e = m_impl->layout.extents[static_cast<size_t>(glyph)];
  if (e.x0 > e.x1) return false;
  // The box of every outline point, not the file's own glyph box, which
  // may be smaller than the outline in a damaged file: the rasteriser is
  // handed a bitmap that holds the whole shape.
  const float s = m_emScale * pixelEm;
  x0 = static_cast<int>(std::floor(static_cast<float>(e.x0) * s));
  y0 = static_cast<int>(std::floor(static_cast<float>(-e.y1) * s));
  x1 = static_cast<int>(std::ceil(static_cast<float>(e.x1) * s));
  y1 = static_cast<int>(std::ceil(static_cast<float>(-e.y0) * s));
  return x1 > x0 && y1 > y0;
}

void FontFace::Rasterize(int glyph, float pixelEm, uint8_t* out, int w, int h, int stride) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!GlyphBox(glyph, pixelEm, x0, y0, x1, y1)) return;
  stbtt_vertex* vertices = nullptr;
  const int count = stbtt_GetGlyphShape(&m_impl->info, glyph, &vertices);
  if (count > 0) {
    stbtt__bitmap bitmap{std::min(w, x1 - x0), std::min(h, y1 - y0), stride, out};
    const float s = m_emScale * pixelEm;
    stbtt_Rasterize(&bitmap, 0.35f, vertices, count, s, s, 0.f, 0.f, x0, y0, 1, nullptr);
  }
  stbtt_FreeShape(&m_impl->info, vertices);
}

// --- Fonts ---------------------------------------------------------------------

namespace {

#ifdef GLINTMAZE_SOURCE_ASSETS_DIR
constexpr const char* kDefaultAssets = GLINTMAZE_SOURCE_ASSETS_DIR;
#else
constexpr const char* kDefaultAssets = "assets";
#endif

std::filesystem::path& AssetsDir() {
  static std::filesystem::path dir = kDefaultAssets;
  return dir;
}

std::vector<FontSource> System(std::initializer_list<const char*> paths) {
  std::vector<FontSource> out;
  for (const char* p : paths) out.push_back({p, false, {}});
  return out;
}

// The shipped face first, then Debian's packages of the same or a like
// face (fonts-dejavu-core, fonts-vlgothic, fonts-ipafont-gothic), then
// where other distributions put them.
std::vector<FontSource> StandardRegular() {
  std::vector<FontSource> v{Fonts::Shipped(Fonts::kRegularFile)};
  for (auto& f : System({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                         "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf"}))
    v.push_back(std::move(f));
  return v;
}
std::vector<FontSource> StandardBold() {
  std::vector<FontSource> v{Fonts::Shipped(Fonts::kBoldFile)};
  for (auto& f : System({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf"}))
    v.push_back(std::move(f));
  return v;
}
std::vector<FontSource> StandardFallback() {
  std::vector<FontSource> v{Fonts::Shipped(Fonts::kFallbackFile)};
  for (auto& f : System({"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                         "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                         "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                         "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
                         "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf"}))
    v.push_back(std::move(f));
  return v;
}

// Stand-in line metrics, close to a typical sans face's.
constexpr float kStandInAscent = 0.93f;
constexpr float kStandInDescent = 0.24f;

struct FontState {
  bool searched = false;
  bool standard = true;  // the sources follow the assets folder
  std::vector<FontSource> regularSources = StandardRegular();
  std::vector<FontSource> boldSources = StandardBold();
  std::vector<FontSource> fallbackSources = StandardFallback();
  std::unique_ptr<FontFace> regular, bold, fallback;
  std::unordered_map<uint64_t, ResolvedGlyph> cache;
};

FontState& State() {
  static FontState s;
  return s;
}

// The first source that loads. A system file that is simply not there is
// the normal case and says nothing; a shipped file that is missing, and any
// file that is there but unusable, is one error each.
std::unique_ptr<FontFace> First(const std::vector<FontSource>& sources) {
  for (const FontSource& source : sources) {
    std::string why;
    if (auto face = FontFace::Load(source, why)) return face;
    if (!source.shipped && why == "is missing") continue;
    Log::Write(LogLevel::Error, "Error - Fonts::Load() - " + source.path + " " + why + "; another face is used...");
  }
  return nullptr;
}

void Search() {
  FontState& s = State();
  if (s.searched) return;
  s.searched = true;
  const startup::Scope timed("fonts");
  s.regular = First(s.regularSources);
  s.bold = First(s.boldSources);
  s.fallback = First(s.fallbackSources);
  if (!s.regular && !s.bold && !s.fallback)
    Log::Write(LogLevel::Warning,
               "Warning - Fonts::Load() - No font could be loaded; text is laid out but not drawn...");
  else if (!s.fallback)
    Log::Write(LogLevel::Warning,
               "Warning - Fonts::Load() - No Japanese font could be loaded; such glyphs show as boxes...");
}

}  // namespace

FontSource Fonts::Shipped(const char* fileName) {
  return {(AssetsDir() / "fonts" / fileName).string(), true, std::string(RecordedFontDigest(fileName))};
}

// A style's own face, then the other Latin style, then the Japanese face.
const FontFace* Fonts::Primary(FontStyle style) {
  Search();
  FontState& s = State();
  const FontFace* own = style == FontStyle::Bold ? s.bold.get() : s.regular.get();
  const FontFace* other = style == FontStyle::Bold ? s.regular.get() : s.bold.get();
  if (own) return own;
  if (other) return other;
  return s.fallback.get();
}

const FontFace* Fonts::Fallback() {
  Search();
  return State().fallback.get();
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
      if (const FontFace* fallback = s.fallback.get(); fallback && fallback != primary) {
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

void Fonts::SetSources(std::vector<FontSource> regular, std::vector<FontSource> bold,
                       std::vector<FontSource> fallback) {
  FontState& s = State();
  s.regularSources = std::move(regular);
  s.boldSources = std::move(bold);
  s.fallbackSources = std::move(fallback);
  s.regular.reset();
  s.bold.reset();
  s.fallback.reset();
  s.cache.clear();
  s.searched = false;
  s.standard = false;
}

void Fonts::ResetSources() {
  SetSources(StandardRegular(), StandardBold(), StandardFallback());
  State().standard = true;
}

void Fonts::SetAssetsDirectory(std::filesystem::path dir) {
  AssetsDir() = std::move(dir);
  if (State().standard) ResetSources();
}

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
