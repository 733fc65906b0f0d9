// The committed hint and par table matches what the stage files give now,
// and its pars are the solver's shortest solutions.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "solver/hint_table.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace {

TEST(AssistHintTable, TheCommittedTableIsUpToDateWithTheStageFiles) {
  const auto table = Veltrane::StageLoader::LoadTable(Veltrane::AssetsDirectory());
  ASSERT_NE(table, nullptr);
  Veltrane::StageHints built;
  ASSERT_TRUE(solver::BuildHintTable(*table, built, nullptr));
  std::ifstream in(solver::HintTablePath(Veltrane::AssetsDirectory()), std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_TRUE(committed.str() == built.ToJson())
      << "StageHints.json is out of date: run `glintmaze-stages par`";

  size_t stages = 0;
  for (const auto& level : table->level) stages += level.stageData.size();
  EXPECT_EQ(built.entries().size(), stages);
  for (const Veltrane::StageHintEntry& e : built.entries()) {
    SCOPED_TRACE(e.key);
    EXPECT_EQ(Veltrane::ParFor(e.level, e.stage), e.par) << "the shipped table answers par";
    EXPECT_GT(e.par, 0) << "no stage is solved as placed";
    for (const auto& s : e.solved) {
      int taps = 0;
      for (uint8_t step : s) taps += step;
      EXPECT_GE(taps, e.par);
    }
  }
}

// The par of a few stages of each level is the length of the solver's own
// shortest solution, found by its breadth-first search.
TEST(AssistHintTable, ParIsTheShortestSolution) {
  const auto table = Veltrane::StageLoader::LoadTable(Veltrane::AssetsDirectory());
  ASSERT_NE(table, nullptr);
  solver::StageWorld world;
  for (size_t l = 0; l < table->level.size(); ++l) {
    for (size_t s : {size_t{0}, table->level[l].stageData.size() - 1}) {
      const auto& stage = table->level[l].stageData[s];
      SCOPED_TRACE(stage->resourcePath);
      bool ok = false;
      std::string why;
      const Veltrane::StageHintEntry e =
          solver::BuildHintEntry(world, stage, static_cast<int>(l), static_cast<int>(s), ok, why);
      ASSERT_TRUE(ok) << why;
      ASSERT_TRUE(world.Load(stage, static_cast<int>(l), static_cast<int>(s)));
      solver::StageSolver solver(world);
      const solver::Solution solution = solver.Solve();
      ASSERT_TRUE(solution.solvable);
      EXPECT_EQ(e.par, solution.length);
      // The solver's own answer is among the solved states.
      const std::vector<uint8_t> steps(solution.steps.begin(), solution.steps.end());
      EXPECT_NE(std::find(e.solved.begin(), e.solved.end(), steps), e.solved.end());
    }
  }
}

}  // namespace
