#include "content/icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/paint.h"
#include "engine/render/texture_library.h"

namespace content {

namespace {

using engine::Vector2;
using Field = std::function<float(Vector2)>;  // signed distance, shape space [-1, 1], y up

// --- distance fields -------------------------------------------------------------

float Circle(Vector2 p, float r) { return glm::length(p) - r; }

float Box(Vector2 p, Vector2 half, float radius = 0.f) {
  const Vector2 q = glm::abs(p) - (half - Vector2(radius));
  return glm::length(glm::max(q, Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float width) {
  const Vector2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - width;
}

// Exact distance to a polygon (any simple one), negative inside.
float Polygon(Vector2 p, const std::vector<Vector2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1.f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
    if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
  }
  return s * std::sqrt(d);
}

float Union(float a, float b) { return std::min(a, b); }
float Subtract(float a, float b) { return std::max(a, -b); }

// --- painting -------------------------------------------------------------------

struct Layer {
  Field field;
  engine::Color color;
};

// Paints layers over each other into a w x h texture; shape space spans
// [-1, 1] along the longer side. Coverage comes from the distance, about
// one pixel wide, so edges are smooth at the texture's own size.
std::vector<uint8_t> PaintLayers(int w, int h, const std::vector<Layer>& layers) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 0);
  const float unit = static_cast<float>(std::max(w, h)) * 0.5f;  // pixels per shape unit
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      const Vector2 p((static_cast<float>(col) + 0.5f - static_cast<float>(w) * 0.5f) / unit,
                      (static_cast<float>(h) * 0.5f - static_cast<float>(row) - 0.5f) / unit);
      float r = 0.f, g = 0.f, b = 0.f, a = 0.f;  // premultiplied while compositing
      for (const Layer& l : layers) {
        const float cover = std::clamp(0.5f - l.field(p) * unit, 0.f, 1.f) * l.color.a;
        r = l.color.r * cover + r * (1.f - cover);
        g = l.color.g * cover + g * (1.f - cover);
        b = l.color.b * cover + b * (1.f - cover);
        a = cover + a * (1.f - cover);
      }
      uint8_t* o = &px[static_cast<size_t>((row * w + col) * 4)];
      // Stored straight: the UI blends by alpha. Fully clear texels stay
      // white so filtered edges do not darken.
      const float k = a > 1e-4f ? 1.f / a : 0.f;
      o[0] = static_cast<uint8_t>(std::lround(std::clamp(a > 1e-4f ? r * k : 1.f, 0.f, 1.f) * 255.f));
      o[1] = static_cast<uint8_t>(std::lround(std::clamp(a > 1e-4f ? g * k : 1.f, 0.f, 1.f) * 255.f));
      o[2] = static_cast<uint8_t>(std::lround(std::clamp(a > 1e-4f ? b * k : 1.f, 0.f, 1.f) * 255.f));
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
    }
  return px;
}

// A white icon: kept as a coverage texture (its alpha alone), a quarter of
// the memory.
std::vector<uint8_t> PaintAlpha(int size, const Field& field) {
  const std::vector<uint8_t> rgba = PaintLayers(size, size, {{field, engine::Color::White()}});
  std::vector<uint8_t> alpha(rgba.size() / 4);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[4 * i + 3];
  return alpha;
}

engine::TextureHandle Paint(engine::TextureLibrary& lib, const char* name, int size, Field field) {
  return lib.AddPainted(name, size, size, true, [size, field = std::move(field)] { return PaintAlpha(size, field); });
}

// A rounded triangle pointing up, turned clockwise by quarter turns.
Field Arrow(int quarterTurns) {
  return [quarterTurns](Vector2 p) {
    for (int k = 0; k < quarterTurns; ++k) p = {-p.y, p.x};
    static const std::vector<Vector2> head{{0.f, 0.56f}, {0.62f, -0.42f}, {-0.62f, -0.42f}};
    return Polygon(p, head) - 0.1f;
  };
}

}  // namespace

const IconSprites& Icons::Of(engine::Engine& engine) {
  Icons& self = engine.Get<Icons>();
  if (self.m_built) return self.m_sprites;
  self.m_built = true;
  auto& lib = engine.Get<engine::TextureLibrary>();
  IconSprites& s = self.m_sprites;

  // Padlock: a shackle over a rounded body with a keyhole.
  s.lock = Paint(lib, "IconLock", 128, [](Vector2 p) {
    const Vector2 c(0.f, 0.12f);
    const float ring = std::abs(Circle(p - c, 0.4f)) - 0.11f;
    const float shackle = p.y > c.y ? ring : Union(Segment(p, {-0.4f, c.y}, {-0.4f, -0.2f}, 0.11f),
                                                   Segment(p, {0.4f, c.y}, {0.4f, -0.2f}, 0.11f));
    const float body = Box(p - Vector2(0.f, -0.38f), {0.66f, 0.5f}, 0.14f);
    const float keyhole = Union(Circle(p - Vector2(0.f, -0.28f), 0.13f), Box(p - Vector2(0.f, -0.5f), {0.055f, 0.2f}));
    return Subtract(Union(shackle, body), keyhole);
  });

  // "NEW" on a warm pill, in its own colours.
  {
    constexpr int w = 128, h = 64;
    s.newBadge = lib.AddPainted("IconNew", w, h, false, [] {
      auto px = PaintLayers(w, h,
                            {{[](Vector2 p) { return Box(p, {0.96f, 0.46f}, 0.46f); }, {1.f, 0.32f, 0.22f, 1.f}},
                             {[](Vector2 p) { return std::abs(Box(p, {0.96f, 0.46f}, 0.46f) + 0.035f) - 0.02f; },
                              {1.f, 0.82f, 0.5f, 0.7f}}});
      paint::StampText(px, w, h, "NEW", 38.f);
      return px;
    });
  }

  s.check = Paint(lib, "IconCheck", 128, [](Vector2 p) {
    return Union(Segment(p, {-0.62f, 0.02f}, {-0.2f, -0.42f}, 0.14f), Segment(p, {-0.2f, -0.42f}, {0.66f, 0.5f}, 0.14f));
  });
  s.crown = Paint(lib, "IconCrown", 128, [](Vector2 p) {
    static const std::vector<Vector2> crown{{-0.78f, -0.5f}, {0.78f, -0.5f}, {0.86f, 0.34f}, {0.4f, -0.02f},
                                            {0.f, 0.5f},     {-0.4f, -0.02f}, {-0.86f, 0.34f}};
    float d = Polygon(p, crown) - 0.04f;
    for (const Vector2 tip : {Vector2(-0.86f, 0.4f), Vector2(0.f, 0.58f), Vector2(0.86f, 0.4f)})
      d = Union(d, Circle(p - tip, 0.11f));
    return Union(d, Box(p - Vector2(0.f, -0.66f), {0.8f, 0.09f}, 0.05f));
  });
  s.heart = Paint(lib, "IconHeart", 128, [](Vector2 p) {
    // Two round lobes over a point, mirrored about the vertical axis.
    constexpr float k = 1.5f;
    const Vector2 q(std::abs(p.x) / k, (p.y + 0.84f) / k);
    const auto dot2 = [](Vector2 v) { return glm::dot(v, v); };
    if (q.y + q.x > 1.f) return (std::sqrt(dot2(q - Vector2(0.25f, 0.75f))) - std::sqrt(2.f) / 4.f) * k;
    return std::sqrt(std::min(dot2(q - Vector2(0.f, 1.f)), dot2(q - 0.5f * std::max(q.x + q.y, 0.f) * Vector2(1.f)))) *
           (q.x - q.y < 0.f ? -1.f : 1.f) * k;
  });
  s.star = Paint(lib, "IconStar", 128, [](Vector2 p) {
    static const std::vector<Vector2> star = paint::StarPoints(0.92f, 0.4f, {0.f, -0.06f});
    return Polygon(p, star) - 0.04f;
  });
  s.lightning = Paint(lib, "IconLightning", 128, [](Vector2 p) {
    static const std::vector<Vector2> bolt{{0.1f, 0.94f},  {0.56f, 0.94f},   {0.16f, 0.16f}, {0.58f, 0.16f},
                                           {-0.3f, -0.94f}, {-0.04f, -0.08f}, {-0.46f, -0.08f}};
    return Polygon(p, bolt) - 0.03f;
  });

  s.arrowUp = Paint(lib, "ArrowUp", 128, Arrow(0));
  s.arrowRight = Paint(lib, "ArrowRight", 128, Arrow(1));
  s.arrowDown = Paint(lib, "ArrowDown", 128, Arrow(2));
  s.arrowLeft = Paint(lib, "ArrowLeft", 128, Arrow(3));
  // A ring open at the top right whose arrow head turns it clockwise.
  s.reset = Paint(lib, "ResetArrow", 128, [](Vector2 p) {
    const float deg = std::atan2(p.y, p.x) * engine::Math::kRad2Deg;
    float ring = std::abs(Circle(p, 0.56f)) - 0.1f;
    if (deg > 40.f && deg < 110.f) {
      // The gap, with round ends.
      const float a0 = 40.f * engine::Math::kDeg2Rad, a1 = 110.f * engine::Math::kDeg2Rad;
      ring = std::min(Circle(p - Vector2(std::cos(a0), std::sin(a0)) * 0.56f, 0.1f),
                      Circle(p - Vector2(std::cos(a1), std::sin(a1)) * 0.56f, 0.1f));
    }
    // The head sits on the gap's far end and points along the turn.
    const float a1 = 110.f * engine::Math::kDeg2Rad;
    const Vector2 radial(std::cos(a1), std::sin(a1));
    const Vector2 along(radial.y, -radial.x);  // clockwise
    const Vector2 base = radial * 0.56f;
    const std::vector<Vector2> head{base + radial * 0.27f, base + along * 0.34f, base - radial * 0.27f};
    return Union(ring, Polygon(p, head) - 0.03f);
  });

  const Field disc = [](Vector2 p) { return Circle(p, 0.97f); };
  s.circle = Paint(lib, "Circle", 128, disc);
  Paint(lib, "Disc", 128, disc);
  s.ring = Paint(lib, "Ring", 128, [](Vector2 p) { return std::abs(Circle(p, 0.86f)) - 0.1f; });
  // 64 pixels with a 24-pixel rim: the corners' radius is the rim less a
  // pixel of smoothing room.
  const Field rounded = [](Vector2 p) { return Box(p, {0.98f, 0.98f}, 0.7f); };
  s.roundedRect = Paint(lib, "RoundedRect", 64, rounded);
  lib.SetBorder(s.roundedRect, engine::Vector4(kRoundedRectBorder));
  // The same over its glow's plain middle: each texel as the two blend.
  s.roundedRectOnGlow = lib.AddPainted("RoundedRectOnGlow", 64, 64, true, [rounded] {
    std::vector<uint8_t> alpha = PaintAlpha(64, rounded);
    for (uint8_t& a : alpha)
      a = static_cast<uint8_t>(std::lround(static_cast<float>(a) + (255.f - static_cast<float>(a)) * kGlowUnderPlate));
    return alpha;
  });
  lib.SetBorder(s.roundedRectOnGlow, engine::Vector4(kRoundedRectBorder));
  return s;
}

}  // namespace content
