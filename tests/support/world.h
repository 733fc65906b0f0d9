// A fresh headless world per test: engine, backend at 720x1280 and 60 fps,
// seeded random source.
#pragma once

#include "backends/headless/headless_backend.h"
#include "engine/core/engine.h"

namespace testing_support {

struct World {
  engine::Engine engine;
  engine::headless::HeadlessBackend backend{engine};
  World() { engine.random().InitState(12345); }
  void Step(int frames = 1) { backend.Step(frames); }
};

}  // namespace testing_support
