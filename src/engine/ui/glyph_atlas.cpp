/*
 * Bakes glyphs into one shared coverage texture and hands out where each one lies. A frame runs
 * Begin, then Get for its glyphs, then End. Get answers from m_entries; on a miss it asks Place
 * for room, which may call Grow, then rasterises the glyph and writes its texels. m_full carries a
 * failed placement over to the next Begin, and m_dirty carries changes to End.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/startup_timer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/font.h"

namespace engine::ui {

namespace {
// Empty texels around each bitmap keep bilinear sampling from reaching a
// neighbour.
constexpr int kPadding = 1;

// A glyph's bitmap (rows of `e.width`) into the atlas's texels at its place.
void CopyInto(uint8_t* atlas, int atlasWidth, const GlyphAtlas::Entry& e, const uint8_t* glyph) {
  for (int row = 0; row < e.height; ++row)
    std::memcpy(&atlas[static_cast<size_t>(e.y + row) * static_cast<size_t>(atlasWidth) + static_cast<size_t>(e.x)],
                &glyph[static_cast<size_t>(row) * static_cast<size_t>(e.width)], static_cast<size_t>(e.width));
}
}  // namespace

int GlyphAtlas::BakeSize(float pixels) {
  // Written as a negated test so that NaN, which fails the comparison, also gives 0, a size Get
  // refuses.
  if (!(pixels > 0.f)) return 0;
  int size = 0;
  // Steps of 1, 2, 4 and 8 px: 45.3 becomes 2 * lround(22.65) = 46, and 101 becomes 4 *
  // lround(25.25) = 100.
  if (pixels < 32.f)
    size = static_cast<int>(std::lround(pixels));
  else if (pixels < 64.f)
    size = 2 * static_cast<int>(std::lround(pixels / 2.f));
  else if (pixels < 128.f)
    size = 4 * static_cast<int>(std::lround(pixels / 4.f));
  else
    size = 8 * static_cast<int>(std::lround(pixels / 8.f));
  // The lower bound matters for sizes such as 0.3, which round to 0.
  return std::clamp(size, 1, kMaxBakeSize);
}

void GlyphAtlas::Begin(TextureLibrary& textures) {
  if (m_textures != &textures || !textures.Get(m_texture)) {
    m_textures = &textures;
    m_width = m_height = kInitialSize;
    m_entries.clear();
    // Size and entries are set before this call because Paint reads both. The callback keeps
    // `this`, so the atlas must stay at its address while the library can call it.
    m_texture = textures.AddPainted(kTextureName, m_width, m_height, true, [this] { return Paint(); });
    if (Texture* t = textures.Edit(m_texture)) t->mipmaps = false;
    Clear();
    return;
  }
  if (m_full) {
    ++m_resets;
    Clear();
  }
}

void GlyphAtlas::Clear() {
  m_entries.clear();
  m_shelves.clear();
  m_full = false;
  Texture* t = m_textures ? m_textures->Edit(m_texture) : nullptr;
  if (!t) return;
  std::fill(t->pixels.begin(), t->pixels.end(), uint8_t{0});
  m_nextShelfY = 0;
  m_dirty = true;
}

// Stored positions stay right because old texels keep their x and y; only the row length changes,
// hence the copy row by row. The old m_width and m_height are needed until that copy is done.
bool GlyphAtlas::Grow() {
  if (m_width >= kMaxSize) return false;
  Texture* t = m_textures->Edit(m_texture);
  if (!t) return false;
  const int w = m_width * 2, h = m_height * 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < m_height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                &t->pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width)], static_cast<size_t>(m_width));
  t->pixels = std::move(pixels);
  t->width = m_width = w;
  t->height = m_height = h;
  // The shelves may now run on to the new width.
  m_dirty = true;
  return true;
}

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  for (;;) {
    // The lowest shelf that takes the bitmap without wasting much height.
    Shelf* best = nullptr;
    // A bitmap 16 high takes shelves from 16 to 22 high (16 + 4 + 2).
    for (Shelf& s : m_shelves)
      if (s.height >= h && s.height <= h + h / 4 + 2 && s.x + w <= m_width && (!best || s.height < best->height))
        best = &s;
    if (best) {
      x = best->x;
      y = best->y;
      best->x += w;
      return true;
    }
    if (m_nextShelfY + h <= m_height && w <= m_width) {
      m_shelves.push_back({m_nextShelfY, h, w});
      x = 0;
      y = m_nextShelfY;
      m_nextShelfY += h;
      return true;
    }
    // After growing, the search starts over, as the widened shelves may now have room. The loop
    // ends because Grow fails at kMaxSize.
    if (!Grow()) return false;
  }
}

// The face pointers in the keys are used again here, so a face must outlive its entries.
std::vector<uint8_t> GlyphAtlas::Paint() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
  std::vector<uint8_t> glyph;
  for (const auto& [key, e] : m_entries) {
    if (e.width <= 0 || e.height <= 0) continue;
    glyph.assign(static_cast<size_t>(e.width) * static_cast<size_t>(e.height), 0);
    key.face->Rasterize(key.glyph, static_cast<float>(key.size), glyph.data(), e.width, e.height, e.width);
    CopyInto(pixels.data(), m_width, e, glyph.data());
  }
  return pixels;
}

// The returned pointer survives later insertions, since unordered_map does not move its elements,
// but not a Clear.
const GlyphAtlas::Entry* GlyphAtlas::Get(const FontFace& face, int glyph, int pixelSize) {
  if (!m_textures || pixelSize <= 0) return nullptr;
  const Key key{&face, glyph, pixelSize};
  if (auto it = m_entries.find(key); it != m_entries.end()) return it->second.width > 0 ? &it->second : nullptr;
  if (m_full) return nullptr;
  const startup::Scope timed("glyphs");

  Entry e;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const float px = static_cast<float>(pixelSize);
  if (!face.GlyphBox(glyph, px, x0, y0, x1, y1)) {
    m_entries.emplace(key, e);
    return nullptr;
  }
  const int w = x1 - x0, h = y1 - y0;
  int ax = 0, ay = 0;
  // A 10 by 12 glyph reserves 12 by 14, and its own texels start one in from that corner.
  if (!Place(w + 2 * kPadding, h + 2 * kPadding, ax, ay)) {
    m_full = true;
    return nullptr;
  }
  e.x = ax + kPadding;
  e.y = ay + kPadding;
  e.width = w;
  e.height = h;
  e.left = x0;
  e.top = y0;

  m_coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  face.Rasterize(glyph, px, m_coverage.data(), w, h, w);
  m_dirty = true;
  const Texture* held = m_textures->Get(m_texture);
  if (held && held->released) {
    // The GPU copy alone holds the atlas: only this glyph goes to it.
    m_textures->Patch(m_texture, e.x, e.y, w, h, m_coverage);
    return &m_entries.emplace(key, e).first->second;
  }
  Texture* t = m_textures->Edit(m_texture);
  CopyInto(t->pixels.data(), m_width, e, m_coverage.data());
  return &m_entries.emplace(key, e).first->second;
}

void GlyphAtlas::End() {
  if (m_dirty && m_textures) m_textures->MarkChanged(m_texture);
  m_dirty = false;
}

}  // namespace engine::ui
