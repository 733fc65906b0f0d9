// The scene's lighting and background: the sky material drawn behind
// everything (a "Sky" shader with "_Tint"; none means the main camera's
// background colour), one directional light, the ambient light and the
// glow. The scene builder sets these; a behaviour that animates the sky
// swaps in its own copy of the material.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class RenderSettings : public Subsystem {
 public:
  std::shared_ptr<Material> skybox;
  // Direction the light travels, in world space (need not be unit length).
  Vector3 lightDirection{0.35f, -0.8f, 0.45f};
  Color lightColor{1.f, 0.97f, 0.92f, 1.f};
  Color ambientLight{0.32f, 0.34f, 0.4f, 1.f};
  // How strongly beams and emissive bodies shed light around them; 0
  // turns the glow off.
  float glowIntensity = 1.f;

  // The settings of the current engine; null without one.
  static RenderSettings* Current() {
    Engine* e = Engine::Current();
    return e ? &e->Get<RenderSettings>() : nullptr;
  }
};

}  // namespace engine
