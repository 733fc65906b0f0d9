// The game's application icon, painted at any size: a launcher block, a beam
// bent by a mirror, and the target it lights, in the 512-unit frame of the
// scalable icon in packaging/icons. Each pixel averages 8x8 samples, so the
// small sizes stay smooth. The icon tool writes the desktop's PNGs from it;
// the game gives it to its window.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::app_icon {


struct Colour {
  float r, g, b, a;
};

inline Colour Over(Colour below, Colour top) {
  const float a = top.a + below.a * (1.f - top.a);
  if (a <= 0.f) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * top.a + u * below.a * (1.f - top.a)) / a; };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

inline Colour Hex(unsigned rgb, float alpha = 1.f) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, alpha};
}

inline float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

inline bool InRoundedRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return std::hypot(x - cx, y - cy) <= r && x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The icon at one point of the 512-unit frame (y down, as in the SVG).
inline Colour Sample(float x, float y) {
  Colour c{0, 0, 0, 0};
  if (!InRoundedRect(x, y, 32, 32, 480, 480, 96)) return c;
  // Background: a vertical gradient from #1c2446 to #0a0e1e.
  const float t = (y - 32.f) / 448.f;
  const Colour top = Hex(0x1c2446), bottom = Hex(0x0a0e1e);
  c = {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1.f};

  // Launcher block on the left.
  if (InRoundedRect(x, y, 72, 282, 148, 358, 14)) c = Over(c, Hex(0x7a5cff));
  // The beam: out of the launcher to the mirror, then up to the target.
  const float beam = std::min(SegmentDistance(x, y, 148, 320, 256, 320), SegmentDistance(x, y, 256, 320, 256, 136));
  if (beam < 34.f) c = Over(c, Hex(0x35e0ff, 0.40f * (1.f - beam / 34.f) * (1.f - beam / 34.f)));
  if (beam < 10.f) c = Over(c, Hex(0x35e0ff));
  if (beam < 4.f) c = Over(c, Hex(0xe6fbff));
  // The mirror, a "/" through the bend.
  if (SegmentDistance(x, y, 196, 380, 316, 260) < 12.f) c = Over(c, Hex(0xdfe8ff));
  // The target: a ring with a lit centre.
  const float r = std::hypot(x - 256.f, y - 136.f);
  if (std::abs(r - 56.f) < 11.f) c = Over(c, Hex(0xffc83d));
  if (r < 24.f) c = Over(c, Hex(0xfff1b8));
  return c;
}

// RGBA, rows from the top, `size` x `size`.
inline std::vector<uint8_t> Paint(int size) {
  constexpr int kSamples = 8;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float unit = 512.f / static_cast<float>(size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // Premultiplied sums, so a half-covered edge pixel keeps its colour.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = Sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) * unit,
                                  (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) * unit);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      uint8_t* out = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
      auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      out[0] = byte(a > 0 ? r / a : 0);
      out[1] = byte(a > 0 ? g / a : 0);
      out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(a / (kSamples * kSamples));
    }
  return rgba;
}

}  // namespace content::app_icon
