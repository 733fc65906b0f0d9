// The shaders the game draws with, as descriptions the renderer backend
// implements by name, and the library of shared materials made from them.
//
//   Lit      surfaces: colour = _BaseColor x _Color, plus _EmissiveColor as
//            glow. _BaseColor is the object's own colour (targets switch it
//            when lit), _Color a tint whose alpha fades the object.
//   Glow     Lit surfaces that also spill a halo of their _EmissiveColor
//            round them: the bodies that shine when lit (targets,
//            launchers). Other Lit glow stays on the surface, so a halo
//            means light.
//   Matte    surfaces drawn as Lit but without a glow property, so a
//            launcher's pulse (it writes every _EmissiveColor of its
//            body) leaves them unlit: nozzles, frames, mirror backs.
//   Beam     laser segments and lines: additive, _Color over the ribbon
//            with a bright core of _EmissiveColor along its centre;
//            _Pattern (kind, length, speed) dashes the core, kind 0 none.
//   Track    a carrier's track: _Color, a pattern repeated _Tiling.xy times
//            and scrolled _ScrollSpeed.x per second, backwards while
//            _IsReverse is 1.
//   Wire     the ambient wires: flat ribbons of _Color drawn over the sky
//            before any body, so every object and panel covers them.
//   Particle sparks and markers: _Color times the _ShapeTexture sprite.
//   Sky      the background: a gradient tinted by _Tint.
//   UI       canvas images: _MainColor times _MainTexture.
//
// Materials are shared assets: every object of one look holds the same
// material, and code that tints an object takes the renderer's own copy
// (Renderer::material()), so the library's materials keep their colours.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace content {

namespace Shaders {

inline constexpr std::string_view kLit = "Lit";
inline constexpr std::string_view kGlow = "Glow";
inline constexpr std::string_view kMatte = "Matte";
inline constexpr std::string_view kBeam = "Beam";
inline constexpr std::string_view kTrack = "Track";
inline constexpr std::string_view kWire = "Wire";
inline constexpr std::string_view kParticle = "Particle";
inline constexpr std::string_view kSky = "Sky";
inline constexpr std::string_view kUI = "UI";

const engine::ShaderDescription& Lit();
const engine::ShaderDescription& Glow();
const engine::ShaderDescription& Matte();
const engine::ShaderDescription& Beam();
const engine::ShaderDescription& Track();
const engine::ShaderDescription& Wire();
const engine::ShaderDescription& Particle();
const engine::ShaderDescription& Sky();
const engine::ShaderDescription& UI();

// Every shader of the game, for the renderer to build them up front.
const std::vector<const engine::ShaderDescription*>& All();
// The shader of that name, or null.
const engine::ShaderDescription* Find(std::string_view name);

}  // namespace Shaders

class MaterialLibrary {
 public:
  using MaterialPtr = std::shared_ptr<engine::Material>;

  // The same colours always answer the same material.
  MaterialPtr Lit(const engine::Color& base, const engine::Color& emissive = engine::Color::Black());
  MaterialPtr Glow(const engine::Color& base, const engine::Color& emissive = engine::Color::Black());
  MaterialPtr Matte(const engine::Color& base);
  MaterialPtr Beam(const engine::Color& color);
  MaterialPtr Track(const engine::Color& color);
  MaterialPtr Particle(const engine::Color& color);
  MaterialPtr Sky(const engine::Color& tint);
  MaterialPtr UI(const engine::Color& color);

  // Number of distinct materials made so far.
  size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    const engine::ShaderDescription* shader;
    engine::Color first;
    engine::Color second;
    MaterialPtr material;
  };
  // The material of `shader` with these two colours, made on first use by
  // writing `first` to `firstProperty` (and `second` to `secondProperty`
  // when that is not empty).
  MaterialPtr Get(const engine::ShaderDescription& shader, std::string_view firstProperty,
                  const engine::Color& first, std::string_view secondProperty, const engine::Color& second);

  std::vector<Entry> m_entries;
};

}  // namespace content
