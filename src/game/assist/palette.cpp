#include "game/assist/palette.h"

#include "game/assist/assist_records.h"

namespace Veltrane {

namespace {

PaletteApplier& Applier() {
  static PaletteApplier applier = nullptr;
  return applier;
}

constexpr engine::Color Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.f, static_cast<float>((rgb >> 8) & 0xff) / 255.f,
          static_cast<float>(rgb & 0xff) / 255.f, 1.f};
}

// How much of its colour a glow keeps at the dim end of its pulse.
constexpr float kMinGlowShare = 0.35f;

}  // namespace

BeamGlyph GlyphFor(LaserTypes::LASER_TYPE type) {
  switch (type) {
    case LaserTypes::RED: return BeamGlyph::CIRCLE;
    case LaserTypes::BLUE: return BeamGlyph::TRIANGLE;
    case LaserTypes::GREEN: return BeamGlyph::SQUARE;
    case LaserTypes::YELLOW: return BeamGlyph::DIAMOND;
    case LaserTypes::ORANGE: return BeamGlyph::STAR;
    case LaserTypes::PURPLE: return BeamGlyph::CROSS;
  }
  return BeamGlyph::CIRCLE;
}

engine::Vector4 BeamPatternFor(LaserTypes::LASER_TYPE type) {
  if (!LaserTypes::IsLaserType(type)) return engine::Vector4(0.f);
  // Long enough to read at the stages' camera distances, slow enough to
  // follow: about one pattern length a second.
  static constexpr float kLength[kLaserColourCount] = {1.6f, 1.2f, 1.8f, 1.4f, 1.0f, 2.0f};
  const int i = static_cast<int>(type);
  return {static_cast<float>(i + 1), kLength[i], kLength[i] * 1.25f, 0.f};
}

const std::array<engine::Color, kLaserColourCount>& ColourBlindSafeColours() {
  // Crimson, azure, teal, pale yellow, amber, violet. Lightness differs
  // as much as hue, which is what survives a missing cone type.
  static const std::array<engine::Color, kLaserColourCount> colours = {
      Hex(0xB00040),  // RED
      Hex(0x2060FF),  // BLUE
      Hex(0x20D0B0),  // GREEN
      Hex(0xFFF060),  // YELLOW
      Hex(0xC08000),  // ORANGE
      Hex(0x8030A0),  // PURPLE
  };
  return colours;
}

engine::Color ColourBlindSafeMinColour(LaserTypes::LASER_TYPE type) {
  if (!LaserTypes::IsLaserType(type)) return engine::Color::White();
  const engine::Color c = ColourBlindSafeColours()[static_cast<size_t>(type)];
  return {c.r * kMinGlowShare, c.g * kMinGlowShare, c.b * kMinGlowShare, 1.f};
}

bool IsColourBlindPalette() { return AssistRecords::ColourBlindPalette(); }

void SetColourBlindPalette(bool enabled) {
  AssistRecords::SetColourBlindPalette(enabled);
  if (PaletteApplier apply = Applier()) apply(enabled);
}

void SetPaletteApplier(PaletteApplier applier) { Applier() = applier; }

}  // namespace Veltrane
