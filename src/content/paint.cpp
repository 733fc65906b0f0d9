/*
 * Turns shape tests and text into pixels. A shape is a yes-or-no function of a point, such as
 * InPolygon over StarPoints; Coverage hands the texture library a closure that samples it into one
 * byte a texel. Text goes another way: Stamp lays out and rasterises glyphs, and StampText blends
 * them into an RGBA buffer the caller already holds.
 */
#include "content/paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_library.h"
#include "engine/ui/font.h"

namespace content::paint {

namespace {

// Integer division rounds down: 8 hits of 16 give 127, and only all 16 give 255.
std::vector<uint8_t> PaintCoverage(int width, int height, const std::function<bool(float, float)>& inside,
                                   float halfSpan) {
  constexpr int kSub = 4;
  // White throughout, so one byte a texel holds it (a coverage texture).
  std::vector<uint8_t> px(static_cast<size_t>(width * height));
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      int hits = 0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          // Samples sit at the centres of sub-cells, so none falls on the sprite's border: in a
          // 32-wide sprite the first x is 0.125 / 32, about -0.992 in shape space.
          const float x = (static_cast<float>(col) + (static_cast<float>(i) + 0.5f) / kSub) / static_cast<float>(width);
          const float y =
              (static_cast<float>(row) + (static_cast<float>(j) + 0.5f) / kSub) / static_cast<float>(height);
          hits += inside((x * 2.f - 1.f) * halfSpan, (1.f - y * 2.f) * halfSpan) ? 1 : 0;
        }
      px[static_cast<size_t>(row * width + col)] = static_cast<uint8_t>(255 * hits / (kSub * kSub));
    }
  }
  return px;
}

}  // namespace

engine::TextureHandle Coverage(engine::TextureLibrary& lib, const std::string& name, int width, int height,
                               const std::function<bool(float, float)>& inside, float halfSpan) {
  // Captures by value, since the painter may run after the caller's `inside` is gone.
  return lib.AddPainted(name, width, height, true,
                        [=] { return PaintCoverage(width, height, inside, halfSpan); });
}

bool InPolygon(const std::vector<engine::Vector2>& poly, float x, float y) {
  bool in = false;
  // With no points the start value of j wraps round, but the loop never runs and the answer is
  // false.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const engine::Vector2 &a = poly[i], &b = poly[j];
    // A horizontal edge fails the first test, which keeps the division from meeting a zero.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<engine::Vector2> StarPoints(float outer, float inner, engine::Vector2 centre) {
  std::vector<engine::Vector2> p;
  for (int k = 0; k < 10; ++k) {
    const float r = k % 2 ? inner : outer;
    const float a = (90.f + 36.f * static_cast<float>(k)) * engine::Math::kDeg2Rad;
    p.push_back(centre + engine::Vector2(r * std::cos(a), r * std::sin(a)));
  }
  return p;
}

namespace {

// Lays `text` out in the bold face over the middle of a w x h picture and
// hands each covered texel inside it, with its coverage (0..1), to `put`.
template <typename Put>
bool Stamp(int w, int h, std::string_view text, float em, Put put) {
  const engine::ui::FontFace* face = engine::ui::Fonts::Primary(engine::ui::FontStyle::Bold);
  if (!face) return false;
  float width = 0.f;
  for (const char c : text) width += face->AdvanceEm(face->GlyphIndex(static_cast<uint8_t>(c))) * em;
  float pen = (static_cast<float>(w) - width) * 0.5f;
  // Capitals and digits centred: their height is about 0.73 em.
  const int baseline = static_cast<int>(std::lround(static_cast<float>(h) * 0.5f + 0.73f * em * 0.5f));
  std::vector<uint8_t> cover;
  for (const char c : text) {
    const int g = face->GlyphIndex(static_cast<uint8_t>(c));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (face->GlyphBox(g, em, x0, y0, x1, y1)) {
      const int gw = x1 - x0, gh = y1 - y0;
      cover.assign(static_cast<size_t>(gw * gh), 0);
      face->Rasterize(g, em, cover.data(), gw, gh, gw);
      // Only the drawing position is rounded; pen keeps its fraction, so errors don't add up along
      // the text.
      const int ox = static_cast<int>(std::lround(pen)) + x0, oy = baseline + y0;
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          const int tx = ox + x, ty = oy + y;
          // Text wider than the picture starts at a negative pen and is cropped at both sides.
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          put(static_cast<size_t>(ty * w + tx), static_cast<float>(cover[static_cast<size_t>(y * gw + x)]) / 255.f);
        }
    }
    pen += face->AdvanceEm(g) * em;
  }
  return true;
}

}  // namespace

bool StampText(std::vector<uint8_t>& px, int w, int h, std::string_view text, float em) {
  return Stamp(w, h, text, em, [&px](size_t texel, float k) {
    uint8_t* o = &px[texel * 4];
    for (int ch = 0; ch < 3; ++ch)
      o[ch] = static_cast<uint8_t>(std::lround(static_cast<float>(o[ch]) * (1.f - k) + 255.f * k));
    // Taking the larger alpha keeps an opaque background opaque under a glyph's soft edge.
    o[3] = std::max(o[3], static_cast<uint8_t>(std::lround(k * 255.f)));
  });
}


}  // namespace content::paint
