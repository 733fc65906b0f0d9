// Sprite painting shared by the asset builders: white shapes whose alpha is
// their coverage, to be tinted by an image's colour, the polygon and star
// outlines they are drawn from, and text stamped in the game's bold face.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class TextureLibrary;
}

namespace content::paint {

// A white width x height sprite whose alpha is the share of 4 x 4 samples
// a pixel that fall inside the shape, kept as a coverage texture (one byte
// a texel). `inside` is kept to paint the sprite again (see
// TextureLibrary::AddPainted), so it must own what it reads. The shape is asked in shape space:
// [-halfSpan, halfSpan] on both axes, y up.
engine::TextureHandle Coverage(engine::TextureLibrary& lib, const std::string& name, int width, int height,
                               const std::function<bool(float, float)>& inside, float halfSpan = 1.f);

// Even-odd rule.
bool InPolygon(const std::vector<engine::Vector2>& poly, float x, float y);

// A five-pointed star pointing up: ten corners, anticlockwise from the top.
std::vector<engine::Vector2> StarPoints(float outer, float inner, engine::Vector2 centre = engine::Vector2(0.f));

// Writes `text` in white over the middle of a w x h RGBA picture, `em`
// pixels high, blending by the glyphs' coverage. Answers false, leaving the
// picture as it was, when no bold face is installed.
bool StampText(std::vector<uint8_t>& px, int w, int h, std::string_view text, float em);

}  // namespace content::paint
