// The frame-rate label of the scenes: a small label in the top left
// corner of a canvas (under a stage caption) with the DebugDisplay behaviour that updates it.
// Added only when the game runs with --fps (Veltrane::Launch().showFps).
#pragma once

#include "engine/core/engine.h"

namespace Veltrane::DebugTools {
class DebugDisplay;
}

namespace content {

// Adds the label under `canvas` (a canvas's object, or any element that
// covers the screen). Null, adding nothing, unless --fps was given or
// when `canvas` is null.
Veltrane::DebugTools::DebugDisplay* AddDebugDisplay(engine::Engine& engine, engine::GameObject* canvas);

}  // namespace content
