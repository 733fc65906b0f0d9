/*
 * Stores textures by name and hands out handles whose id is the index in m_textures plus one, with
 * 0 for none. Adding under a known name overwrites that entry in place, so old handles stay good.
 * ReleaseCopy can drop a texture's pixels; Restore brings them back by running the painter kept
 * from AddPainted, and fails for a texture without one. Results of CheckSlices are cached against
 * the revision, so changed pixels need a higher revision to be checked again.
 */
#include "engine/render/texture_library.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {


TextureHandle TextureLibrary::Add(std::string name, int width, int height, std::vector<uint8_t> rgbaPixels) {
  return Store(std::move(name), width, height, std::move(rgbaPixels), false);
}

TextureHandle TextureLibrary::AddCoverage(std::string name, int width, int height, std::vector<uint8_t> coverage) {
  return Store(std::move(name), width, height, std::move(coverage), true);
}

TextureHandle TextureLibrary::AddPainted(std::string name, int width, int height, bool coverage,
                                        std::function<std::vector<uint8_t>()> paint) {
  if (!paint) {
    Log::Write(LogLevel::Warning, "Warning - TextureLibrary::AddPainted() - No painter for " + name + "...");
    return {};
  }
  // Store clears the painter of an entry it replaces, so the new one is attached afterwards. If
  // the painted size is wrong the handle is empty, Edit returns null and the painter is dropped.
  const TextureHandle h = Store(std::move(name), width, height, paint(), coverage);
  if (Texture* t = Edit(h)) t->paint = std::move(paint);
  return h;
}

// Hands the pixels to the caller without storing them. The result is empty when the copy is still
// held, when there is no painter or when the size is wrong.
std::vector<uint8_t> TextureLibrary::Repaint(TextureHandle handle) const {
  const Texture* t = Get(handle);
  if (!t || !t->released || !t->paint) return {};
  std::vector<uint8_t> px = t->paint();
  const size_t bytes = t->coverage ? 1u : 4u;
  if (px.size() != static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * bytes) {
    Log::Write(LogLevel::Warning,
               "Warning - TextureLibrary::Repaint() - The painter of " + t->name + " made pixels of another size...");
    return {};
  }
  return px;
}

bool TextureLibrary::Restore(Texture& t) {
  if (!t.released) return true;
  // Recovers the id from the entry's address, so t must be an element of m_textures: index 4 gives
  // id 5.
  const auto id = static_cast<uint32_t>(&t - m_textures.data()) + 1;
  std::vector<uint8_t> px = Repaint(TextureHandle{id});
  if (px.empty()) return false;
  t.pixels = std::move(px);
  t.released = false;
  t.patches.clear();  // painted in
  return true;
}

void TextureLibrary::ReleaseCopy(Texture& t) {
  // The check drawing asks for is made while the pixels are here.
  CheckSlices(TextureHandle{static_cast<uint32_t>(&t - m_textures.data()) + 1}, t.border);
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(t.pixels);
  t.released = true;
  t.patchBase = t.revision;  // patches come only after this
}

TextureHandle TextureLibrary::Store(std::string name, int width, int height, std::vector<uint8_t> pixels,
                                    bool coverage) {
  const size_t bytes = coverage ? 1u : 4u;
  // Widening before the multiplication avoids int overflow. A 64 x 32 texture needs 8192 bytes as
  // RGBA and 2048 as coverage. A mismatch leaves an existing texture of that name untouched.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * bytes) {
    Log::Write(LogLevel::Warning,
               "Warning - TextureLibrary::Add() - Pixel data does not match the size of " + name + "...");
    return {};
  }
  if (auto it = m_byName.find(name); it != m_byName.end()) {
    Texture& t = m_textures[it->second - 1];
    t.width = width;
    t.height = height;
    t.pixels = std::move(pixels);
    t.coverage = coverage;
    // New pixels from elsewhere: the old painter no longer makes them.
    t.paint = nullptr;
    t.released = false;
    t.patches.clear();
    // Makes the cached CheckSlices answer stale; the border set earlier is kept.
    ++t.revision;
    return TextureHandle{it->second};
  }
  const auto id = static_cast<uint32_t>(m_textures.size() + 1);
  // The map copies the name before it is moved into the texture below.
  m_byName.emplace(name, id);
  Texture& t = m_textures.emplace_back();
  t.name = std::move(name);
  t.width = width;
  t.height = height;
  t.pixels = std::move(pixels);
  t.coverage = coverage;
  return TextureHandle{id};
}

TextureHandle TextureLibrary::Find(std::string_view name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? TextureHandle{} : TextureHandle{it->second};
}

// Does not repaint, so the pixels of a released texture are empty here. The pointer goes into
// m_textures, and adding a texture can invalidate it.
const Texture* TextureLibrary::Get(TextureHandle handle) const {
  if (handle.id == 0 || handle.id > m_textures.size()) return nullptr;
  return &m_textures[handle.id - 1];
}

// Brings released pixels back first, and returns null if that fails. The revision is not raised
// here.
Texture* TextureLibrary::Edit(TextureHandle handle) {
  if (handle.id == 0 || handle.id > m_textures.size()) return nullptr;
  Texture& t = m_textures[handle.id - 1];
  return Restore(t) ? &t : nullptr;
}

// Neither needs the pixels, so neither paints a released copy again.
void TextureLibrary::MarkChanged(TextureHandle handle) {
  if (handle.id != 0 && handle.id <= m_textures.size()) ++m_textures[handle.id - 1].revision;
}

// Accepts a rectangle only while the pixels are released and only if it lies wholly inside the
// texture.
bool TextureLibrary::Patch(TextureHandle handle, int x, int y, int width, int height, std::vector<uint8_t> pixels) {
  if (handle.id == 0 || handle.id > m_textures.size()) return false;
  Texture& t = m_textures[handle.id - 1];
  const size_t bytes = t.coverage ? 1u : 4u;
  if (!t.released || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > t.width || y + height > t.height ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * bytes)
    return false;
  t.patches.push_back({x, y, width, height, std::move(pixels)});
  return true;
}

void TextureLibrary::SetBorder(TextureHandle handle, const Vector4& border) {
  if (handle.id != 0 && handle.id <= m_textures.size()) m_textures[handle.id - 1].border = border;
}

// Examines a nine-slice split whose border b holds left, bottom, right and top in x, y, z, w. It
// finds out whether the middle is one colour, how far that colour runs into the rims, and how far
// ink reaches in from the edges. One answer is kept per texture, so asking with another border
// replaces it.
const Texture::CenterCheck* TextureLibrary::CheckSlices(TextureHandle handle, const Vector4& b) {
  if (handle.id == 0 || handle.id > m_textures.size()) return nullptr;
  Texture* t = &m_textures[handle.id - 1];
  Texture::CenterCheck& c = t->center;
  if (c.revision == t->revision && c.border == b) return &c;
  // Other rims than those checked before the copy went: painted again for
  // the check (once; the answer is kept).
  if (!Restore(*t)) return nullptr;
  c = {t->revision, b, false, Color(), Vector4(0.f)};
  const int w = t->width, h = t->height;
  const size_t bytes = t->coverage ? 1u : 4u;
  const auto at = [&](int x, int y) {
    return &t->pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * bytes];
  };
  // The last byte of a texel is alpha in RGBA and the only byte in coverage, so one test serves
  // both.
  const auto inked = [&](int x, int y) { return at(x, y)[bytes - 1] != 0; };
  // A texel more on every side: bilinear filtering reaches that far.
  const int x0 = std::max(0, static_cast<int>(b.x) - 1);
  // With a width of 32 and side borders of 8, x0 is 7 and x1 is 25: the middle columns 8 to 23
  // plus one on either side.
  const int x1 = std::min(w, w - static_cast<int>(b.z) + 1);
  const int y0 = std::max(0, static_cast<int>(b.w) - 1);
  const int y1 = std::min(h, h - static_cast<int>(b.y) + 1);
  // Borders that overlap by two texels or more leave nothing to compare, which counts as not
  // plain.
  c.plain = x0 < x1 && y0 < y1;
  for (int y = y0; c.plain && y < y1; ++y)
    for (int x = x0; c.plain && x < x1; ++x) c.plain = std::equal(at(x, y), at(x, y) + bytes, at(x0, y0));
  if (c.plain) {
    const uint8_t* p = at(x0, y0);
    c.color = t->coverage ? Color(1.f, 1.f, 1.f, p[0] / 255.f) : Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f);
  }
  // Each rim's straight part: the texels beside the middle, in from the
  // edge as far as the last one with ink (rows are stored from the top).
  const int left = std::clamp(static_cast<int>(b.x), 0, w), right = std::clamp(static_cast<int>(b.z), 0, w);
  const int top = std::clamp(static_cast<int>(b.w), 0, h), bottom = std::clamp(static_cast<int>(b.y), 0, h);
  // Leaves out the corners; max turns overlapping borders into an empty range.
  const int ys0 = top, ys1 = std::max(top, h - bottom);
  const int xs0 = left, xs1 = std::max(left, w - right);
  float reachLeft = 0.f, reachRight = 0.f, reachTop = 0.f, reachBottom = 0.f;
  for (int y = ys0; y < ys1; ++y) {
    for (int x = 0; x < left; ++x)
      if (inked(x, y)) reachLeft = std::max(reachLeft, static_cast<float>(x + 1));
    for (int x = w - right; x < w; ++x)
      if (inked(x, y)) reachRight = std::max(reachRight, static_cast<float>(w - x));
  }
  for (int x = xs0; x < xs1; ++x) {
    for (int y = 0; y < top; ++y)
      if (inked(x, y)) reachTop = std::max(reachTop, static_cast<float>(y + 1));
    for (int y = h - bottom; y < h; ++y)
      if (inked(x, y)) reachBottom = std::max(reachBottom, static_cast<float>(h - y));
  }
  // With a plain middle: how deep from each rim's inner side every texel
  // of its straight part is the middle's colour.
  if (c.plain) {
    const uint8_t* m = at(x0, y0);
    const auto same = [&](int x, int y) { return std::equal(at(x, y), at(x, y) + bytes, m); };
    const auto column = [&](int x) {
      for (int y = ys0; y < ys1; ++y)
        if (!same(x, y)) return false;
      return true;
    };
    const auto row = [&](int y) {
      for (int x = xs0; x < xs1; ++x)
        if (!same(x, y)) return false;
      return true;
    };
    // Filtering blends in the texel beyond, so one more must match.
    const auto depth = [](int matching, int rim) { return static_cast<float>(std::clamp(matching - 1, 0, rim)); };
    // Counts matching columns outward from the middle. With a left rim of 8, if columns 7, 6 and 5
    // match and 4 does not, n is 3 and the depth 2.
    int n = 0;
    while (n < left && column(left - 1 - n)) ++n;
    c.plainDepth.x = depth(n, left);
    for (n = 0; n < right && column(w - right + n);) ++n;
    c.plainDepth.z = depth(n, right);
    for (n = 0; n < top && row(top - 1 - n);) ++n;
    c.plainDepth.w = depth(n, top);
    for (n = 0; n < bottom && row(h - bottom + n);) ++n;
    c.plainDepth.y = depth(n, bottom);
  }
  // Adds one texel for filtering, capped at the rim: last ink at x = 2 is a reach of 3, widened to
  // 4. A rim without ink stays 0.
  const auto widen = [](float reach, float rim) { return reach > 0.f ? std::min(reach + 1.f, rim) : 0.f; };
  c.reach = Vector4(widen(reachLeft, static_cast<float>(left)), widen(reachBottom, static_cast<float>(bottom)),
                    widen(reachRight, static_cast<float>(right)), widen(reachTop, static_cast<float>(top)));
  return &c;
}

bool TextureLibrary::PlainCenter(TextureHandle handle, const Vector4& b, Color& color) {
  const Texture::CenterCheck* c = CheckSlices(handle, b);
  if (!c) return false;
  // Written even when the middle is not plain, so callers must go by the return value.
  color = c->color;
  return c->plain;
}

}  // namespace engine
