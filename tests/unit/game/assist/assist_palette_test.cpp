// Laser colours told apart without relying on colour: the colour-blind
// palette keeps the six colours apart under simulated dichromacy, and
// every colour has a glyph and a beam pattern of its own.
//
// Dichromacy is simulated with the matrices of Machado, Oliveira and
// Fernandes, "A Physiologically-based Model for Simulation of Color Vision
// Deficiency" (IEEE TVCG 15(6), 2009), at severity 1.0, applied to linear
// sRGB; distances are CIE76 Delta E in CIELAB (D65).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "game/assist/palette.h"

namespace {

using Veltrane::LaserTypes;
using Mat = std::array<std::array<double, 3>, 3>;
using Lab = std::array<double, 3>;

constexpr Mat kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216},
                           {-0.003882, -0.048116, 1.051998}}};
constexpr Mat kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413},
                             {-0.011820, 0.042940, 0.968881}}};
constexpr Mat kTritanopia{{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602},
                           {0.004733, 0.691367, 0.303900}}};

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Lab SeenAs(const engine::Color& c, const Mat& m) {
  const double in[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i)
    rgb[i] = std::clamp(m[static_cast<size_t>(i)][0] * in[0] + m[static_cast<size_t>(i)][1] * in[1] +
                            m[static_cast<size_t>(i)][2] * in[2],
                        0.0, 1.0);
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The smallest distance between two of the six colours as `m` sees them.
double LeastContrast(const std::array<engine::Color, 6>& colours, const Mat& m) {
  double least = 1e9;
  for (size_t i = 0; i < 6; ++i)
    for (size_t j = i + 1; j < 6; ++j) {
      const Lab a = SeenAs(colours[i], m), b = SeenAs(colours[j], m);
      least = std::min(least, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
  return least;
}

TEST(ColourBlindPalette, KeepsEveryPairApartUnderEachDichromacy) {
  // The shipped default colours, which this palette replaces: red and
  // green merge under protanopia.
  const std::array<engine::Color, 6> shipped = {
      engine::Color(1.f, 0.f, 0.f, 1.f),        engine::Color(0.f, 0.f, 1.f, 1.f),
      engine::Color(0.f, 1.f, 0.f, 1.f),        engine::Color(1.f, 0.92156863f, 0.015686275f, 1.f),
      engine::Color(1.f, 0.45f, 0.f, 1.f),      engine::Color(0.65f, 0.1f, 1.f, 1.f)};
  constexpr double kEnough = 30.0;
  const struct {
    const char* name;
    const Mat* m;
  } views[] = {{"normal", &kNormal}, {"protanopia", &kProtanopia}, {"deuteranopia", &kDeuteranopia},
               {"tritanopia", &kTritanopia}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    EXPECT_GE(LeastContrast(Veltrane::ColourBlindSafeColours(), *v.m), kEnough);
  }
  // The measure tells palettes apart: the default fails it.
  EXPECT_LT(LeastContrast(shipped, kProtanopia), kEnough);
  EXPECT_LT(LeastContrast(shipped, kDeuteranopia), kEnough);
}

TEST(ColourBlindPalette, TheDimEndOfTheGlowKeepsTheHue) {
  for (int t = LaserTypes::RED; t <= LaserTypes::PURPLE; ++t) {
    const auto type = static_cast<LaserTypes::LASER_TYPE>(t);
    const engine::Color max = Veltrane::ColourBlindSafeColours()[static_cast<size_t>(t)];
    const engine::Color min = Veltrane::ColourBlindSafeMinColour(type);
    EXPECT_LT(min.r + min.g + min.b, max.r + max.g + max.b);
    EXPECT_NEAR(min.r * max.g, min.g * max.r, 1e-5f);
    EXPECT_NEAR(min.b * max.g, min.g * max.b, 1e-5f);
  }
}

TEST(BeamIdentity, EachColourHasItsOwnGlyphAndPattern) {
  std::set<Veltrane::BeamGlyph> glyphs;
  std::set<float> patterns;
  for (int t = LaserTypes::RED; t <= LaserTypes::PURPLE; ++t) {
    const auto type = static_cast<LaserTypes::LASER_TYPE>(t);
    glyphs.insert(Veltrane::GlyphFor(type));
    const engine::Vector4 p = Veltrane::BeamPatternFor(type);
    EXPECT_GT(p.y, 0.f) << "a pattern has a length";
    EXPECT_GT(p.z, 0.f) << "and moves along the beam";
    patterns.insert(p.x);
  }
  EXPECT_EQ(glyphs.size(), 6u);
  EXPECT_EQ(patterns.size(), 6u);
  EXPECT_EQ(patterns.count(0.f), 0u) << "0 is the plain beam";
  EXPECT_EQ(Veltrane::BeamPatternFor(static_cast<LaserTypes::LASER_TYPE>(9)).x, 0.f);
}

}  // namespace
