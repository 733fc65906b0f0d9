// A headless world that builds stages exactly as the game builds them: the
// real "Game" scene with the real templates, the stage handed to its stage
// manager the way the stage list hands it over, and the scene's first frame
// run so that the stage manager creates every object (carriers create their
// children in their Setup). The solver, the checks and the verifier look at
// what that leaves in the world, so what they judge is what the player
// plays. One world builds any number of stages one after the other; each
// Load replaces the previous scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "game/stage/stage_data.h"

namespace Veltrane {
class ObjectBase;
class StageManager;
}  // namespace Veltrane

namespace solver {

class StageWorld {
 public:
  // A portrait 9:16 screen, the shape the stages are laid out for.
  static constexpr int kScreenWidth = 720;
  static constexpr int kScreenHeight = 1280;

  StageWorld();
  StageWorld(const StageWorld&) = delete;
  StageWorld& operator=(const StageWorld&) = delete;

  // Builds `stage` in a freshly loaded game scene. Answers whether the
  // stage manager built it; the warnings and errors logged meanwhile that
  // concern the stage's objects are kept in problems().
  bool Load(const std::shared_ptr<Veltrane::StageData>& stage, int level = 0, int stageIndex = 0);

  engine::Engine& engine() { return m_engine; }
  engine::headless::HeadlessBackend& backend() { return m_backend; }
  Veltrane::StageManager* stageManager() const;
  const std::shared_ptr<Veltrane::StageData>& stage() const { return m_stage; }
  // What went wrong while the stage was built (missing templates, objects
  // that refused their records); empty for a sound stage.
  const std::vector<std::string>& problems() const { return m_problems; }

  // Every object behaviour of the built stage, placed or carried, in
  // hierarchy order.
  void CollectObjects(std::vector<Veltrane::ObjectBase*>& out) const;

 private:
  engine::Engine m_engine;
  engine::headless::HeadlessBackend m_backend;
  std::shared_ptr<Veltrane::StageData> m_stage;
  std::vector<std::string> m_problems;
};

}  // namespace solver
