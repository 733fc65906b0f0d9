// A steady frame of play allocates nothing, carriers driving or not: the
// game loop runs 60 times a second for as long as the player thinks, and a
// frame that allocates stutters on a phone sooner or later.
#include <gtest/gtest.h>

#include <vector>

#include "scenario_fixture.h"
#include "solver/stage_checks.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"
#include "support/alloc_counter.h"

namespace scenario {
namespace {

struct PlannedTap {
  int place = 0;  // in the stage manager's carrier list
  engine::Vector2 at{0.f};
};

// The stage of the table with the most launchers times carriers: the most
// beam tracing while carriers drive.
void HeaviestStage(const StageTable& table, int& level, int& stage) {
  size_t best = 0;
  for (size_t l = 0; l < table.level.size(); ++l)
    for (size_t s = 0; s < table.level[l].stageData.size(); ++s) {
      const StageData& d = *table.level[l].stageData[s];
      const size_t carriers = d.moveContainers.size() + d.rotateContainers.size() + d.rotateTableContainers.size();
      if (d.laserLaunchers.size() * carriers > best) {
        best = d.laserLaunchers.size() * carriers;
        level = static_cast<int>(l);
        stage = static_cast<int>(s);
      }
    }
}

// Steady frames of the heaviest stage: two rounds of taps warm every buffer
// up, then a third round, each carrier tapped round all its poses and back
// while the others stand, is counted. Carriers one of whose poses clears
// the stage are left out, so every counted frame is a frame of play.
TEST_F(GameSceneTest, SteadyFramesOfPlayAllocateNothingWhileCarriersDrive) {
  int level = 0, index = 0;
  HeaviestStage(*Table(), level, index);
  const auto stage = Table()->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(index)];
  SCOPED_TRACE(stage->resourcePath);

  // Where each tap of a round lands, found by the solver from the camera
  // the stage starts with.
  solver::StageWorld solverWorld;
  ASSERT_TRUE(solverWorld.Load(stage, level, index));
  solver::StageSolver solver(solverWorld);
  std::vector<PlannedTap> round;
  std::vector<int> state(solver.carriers().size(), 0);
  for (size_t c = 0; c < solver.carriers().size(); ++c) {
    const solver::CarrierInfo& info = solver.carriers()[c];
    if (info.period < 2) continue;
    std::vector<PlannedTap> taps;
    bool clears = false;
    for (int step = 0; step < info.period && !clears; ++step) {
      state[c] = step;
      solver.SetState(state);
      clears = step > 0 && solver.IsSolved();
      ASSERT_TRUE(solver::PlaceStartCamera(solverWorld));
      PlannedTap t{info.index, {}};
      ASSERT_TRUE(solver::FindTapPoint(solver, c, t.at)) << "carrier " << info.index << " at step " << step;
      taps.push_back(t);
    }
    state[c] = 0;
    if (!clears) round.insert(round.end(), taps.begin(), taps.end());
  }
  ASSERT_GE(round.size(), 4u) << "the stage needs carriers that taps can drive without clearing it";

  w.engine.MakeCurrent();
  Open(stage, level, index);
  int drives = 0;
  const auto playRound = [&] {
    for (const PlannedTap& t : round) {
      ObjectBase* carrier = Stage()->gimmicks()[static_cast<size_t>(t.place)].Get();
      w.backend.Press(t.at.x, t.at.y);
      w.Step();
      drives += carrier->IsDriving() ? 1 : 0;
      w.backend.Release();
      w.Step();
      WaitForCarriers();
    }
  };
  playRound();
  playRound();
  ASSERT_EQ(drives, static_cast<int>(2 * round.size())) << "every tap drives its carrier";
  ASSERT_TRUE(Game()->IsPlay());

  testing_support::AllocationCount count;
  playRound();
  w.Step(60);  // and a second of standing still
  const long made = count.Stop();
  EXPECT_EQ(made, 0);
  EXPECT_EQ(drives, static_cast<int>(3 * round.size()));
  EXPECT_TRUE(Game()->IsPlay());
}

}  // namespace
}  // namespace scenario
