/*
 * Tests whether a stage can really be cleared by playing it frame by frame in the headless engine.
 * One CheckGameClear loads the stage and lets Autoplay play the given taps through WorldPointer;
 * the other solves the stage first and hands the resulting taps on. Both give a reason when there
 * is no clear.
 */
#include "solver/game_clear.h"

#include "solver/autoplay.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {

class WorldPointer : public PointerHost {
 public:
  explicit WorldPointer(engine::headless::HeadlessBackend& backend) : m_backend(backend) {}
  void Press(const engine::Vector2& p) override { m_backend.Press(p.x, p.y); }
  void Release() override { m_backend.Release(); }

 private:
  engine::headless::HeadlessBackend& m_backend;
};

// Longer than any stage takes: every phase of the run gives up long before.
constexpr int kMaxFrames = 60 * 60 * 5;

}  // namespace

// TapOrder yields places in the solver's carrier list; these are translated to each carrier's own
// index.
std::vector<int> CarrierTaps(const StageSolver& solver, const Solution& solution) {
  std::vector<int> taps;
  for (int c : StageSolver::TapOrder(solution)) taps.push_back(solver.carriers()[static_cast<size_t>(c)].index);
  return taps;
}

GameClearResult CheckGameClear(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage,
                               const std::vector<int>& taps, int level, int stageIndex) {
  GameClearResult result;
  if (!world.Load(stage, level, stageIndex)) {
    result.why = "the stage could not be built";
    return result;
  }
  Autoplay autoplay(level, stageIndex);
  autoplay.PrepareStage(taps);
  WorldPointer pointer(world.backend());
  engine::Engine& game = world.engine();
  // Steps first, so Autoplay acts on a finished frame. The frame limit of 18000 ends a run that
  // would not finish.
  while (!autoplay.finished() && result.frames < kMaxFrames) {
    world.backend().Step();
    ++result.frames;
    autoplay.AfterFrame(game, pointer);
  }
  result.cleared = autoplay.succeeded();
  if (!result.cleared) result.why = autoplay.finished() ? autoplay.error() : "the run did not end";
  return result;
}

GameClearResult CheckGameClear(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage, int level,
                               int stageIndex) {
  if (!world.Load(stage, level, stageIndex)) return {false, "the stage could not be built", 0};
  std::vector<int> taps;
  {
    // The block destroys the solver before the stage is loaded again below; the taps are plain
    // numbers and outlive it.
    StageSolver solver(world);
    if (!solver.error().empty()) return {false, solver.error(), 0};
    const Solution solution = solver.Solve();
    if (!solution.solvable) return {false, "the solver found no solution", 0};
    taps = CarrierTaps(solver, solution);
  }
  return CheckGameClear(world, stage, taps, level, stageIndex);
}

}  // namespace solver
