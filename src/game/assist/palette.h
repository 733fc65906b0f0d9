// Telling the laser colours apart without relying on colour alone. Each
// colour has a glyph (shown on its launchers, on targets while they show
// it and on the counter icons) and a dash pattern that runs along its
// beams; and the player may swap the default colours for a palette chosen
// to stay apart under protanopia, deuteranopia and tritanopia.
//
// The palette setting lives in the play aids' own file (AssistRecords).
// Content registers the function that recolours the templates and the
// scene; SetColourBlindPalette stores the choice and runs it.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "game/stage/laser_type.h"

namespace Veltrane {

enum class BeamGlyph { CIRCLE, TRIANGLE, SQUARE, DIAMOND, STAR, CROSS };

inline constexpr int kLaserColourCount = 6;

// RED circle, BLUE triangle, GREEN square, YELLOW diamond, ORANGE star,
// PURPLE cross; CIRCLE for a value that is no laser colour.
BeamGlyph GlyphFor(LaserTypes::LASER_TYPE type);

// The dash pattern of a colour's beams, as the Beam shader's "_Pattern"
// reads it: x the pattern (1-6, 0 for a plain beam), y its length in world
// units, z its speed along the beam in world units per second.
engine::Vector4 BeamPatternFor(LaserTypes::LASER_TYPE type);

// The colour-blind-safe colours by LASER_TYPE: chosen so that every pair
// stays at least 30 CIELAB units apart for normal vision and under full
// protanopia, deuteranopia and tritanopia (Machado, Oliveira and
// Fernandes 2009, severity 1).
const std::array<engine::Color, kLaserColourCount>& ColourBlindSafeColours();
// The dim end of a colour's glow pulse in that palette.
engine::Color ColourBlindSafeMinColour(LaserTypes::LASER_TYPE type);

bool IsColourBlindPalette();
// Stores the choice and recolours what is built; for the settings window.
void SetColourBlindPalette(bool enabled);

using PaletteApplier = void (*)(bool colourBlind);
// Set by content; null leaves SetColourBlindPalette to store the choice only.
void SetPaletteApplier(PaletteApplier applier);

}  // namespace Veltrane
