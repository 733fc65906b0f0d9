// The game's icon sprites, painted into the engine's TextureLibrary once per
// engine from distance fields (so their edges are smooth at any size they
// are drawn at up to their own): white shapes to be tinted by an image's
// colour, except the "new" badge, which brings its own colours.
//
// Names (TextureLibrary::Find, Image::SetSprite(name)):
//   IconLock, IconNew, IconCheck, IconCrown, IconHeart, IconStar,
//   IconLightning, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, ResetArrow,
//   Circle (also as Disc), Ring, RoundedRect (sliced: a 24-pixel rim,
//   for Image::Type::Sliced with a border of about that many canvas units),
//   RoundedRectOnGlow (RoundedRect as it looks over a plain glow of
//   kGlowUnderPlate: a plate's glow then needs no middle of its own).
#pragma once

#include "engine/core/engine.h"
#include "engine/render/material.h"

namespace content {

struct IconSprites {
  engine::TextureHandle lock;
  engine::TextureHandle newBadge;
  engine::TextureHandle check;
  engine::TextureHandle crown;
  engine::TextureHandle heart;
  engine::TextureHandle star;
  engine::TextureHandle lightning;
  engine::TextureHandle arrowLeft;
  engine::TextureHandle arrowRight;
  engine::TextureHandle arrowUp;
  engine::TextureHandle arrowDown;
  engine::TextureHandle reset;
  engine::TextureHandle circle;
  engine::TextureHandle ring;
  engine::TextureHandle roundedRect;
  engine::TextureHandle roundedRectOnGlow;
};

class Icons : public engine::Subsystem {
 public:
  // The rim of RoundedRect in pixels (its texture border on every side).
  static constexpr float kRoundedRectBorder = 24.f;
  // The strength of the glow RoundedRectOnGlow lies on.
  static constexpr float kGlowUnderPlate = 0.6f;

  // The icons of `engine`, painted on the first call.
  static const IconSprites& Of(engine::Engine& engine);

 private:
  bool m_built = false;
  IconSprites m_sprites;
};

}  // namespace content
