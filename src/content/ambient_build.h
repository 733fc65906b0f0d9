// The ambient layer of a scene, the way a scene file would hold it: the
// background controller with its colour pairs, the glowing orb that circles
// far around the stage, and the lattice of wires around the world origin
// that streaks with light. The sky's own tint is one of the pairs, so the
// cycle and the scene's sky agree on the colour they start from.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace Veltrane {
class BackgroundController;
class StageWireManager;
}  // namespace Veltrane

namespace content {

struct AmbientParts {
  Veltrane::BackgroundController* background = nullptr;
  Veltrane::StageWireManager* wires = nullptr;  // null without wires
};

// Seconds between two points of the orb's route.
inline constexpr float kOrbMoveTime = 6.f;
// How far from the origin the orb travels: beyond the farthest the camera
// goes (the farthest distance class zoomed all the way out), so the orb
// never passes in front of it.
inline constexpr float kOrbRouteRadius = 70.f;

// Adds the backdrop to the scene being built. The scene's sky material must
// be set already (RenderSettings::skybox); `skyTint` is its colour.
AmbientParts BuildAmbient(engine::Engine& engine, const engine::Color& skyTint, bool withWires = true);

}  // namespace content
