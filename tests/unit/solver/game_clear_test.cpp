// The game-clear check: a stage's taps played in the game itself, as the
// autoplay plays them, count as a clear only once the result panel is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/stage/stage_io.h"
#include "solver/game_clear.h"
#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver_test {
namespace {

std::shared_ptr<Veltrane::StageData> Fixture(const char* name) {
  return Veltrane::StageLoader::LoadFromFile(std::filesystem::path(GLINTMAZE_TEST_FIXTURES_DIR) / "stage" / "carried" /
                                             name);
}

// A stage of two launchers, three tilted turning mirrors and two targets,
// solved in six taps: enough for a wrong tap sequence to stay dark.
TEST(GameClear, OnlyTapsThatLightEveryTargetBringUpTheClear) {
  const auto stage = Fixture("tilted_mirrors_turned.asset");
  ASSERT_TRUE(stage);
  solver::StageWorld world;
  ASSERT_TRUE(world.Load(stage));
  std::vector<int> taps;
  {
    solver::StageSolver solver(world);
    const solver::Solution solution = solver.Solve();
    ASSERT_TRUE(solution.solvable);
    taps = solver::CarrierTaps(solver, solution);
  }
  ASSERT_EQ(taps.size(), 6u);
  std::vector<int> lastLeftOut(taps.begin(), taps.end() - 1);
  const std::vector<int> backwards(taps.rbegin(), taps.rend());
  std::vector<int> oneMore = taps;
  oneMore.push_back(taps.front());

  const struct {
    const char* what;
    std::vector<int> taps;
    bool cleared;
    std::string why;
  } cases[] = {
      {"the solution", taps, true, ""},
      {"no taps", {}, false, "all 0 taps played but the stage did not clear: 0 of 2 targets lit"},
      {"the solution but its last tap", lastLeftOut, false,
       "all 5 taps played but the stage did not clear: 1 of 2 targets lit"},
      // Taps on different carriers commute.
      {"the solution backwards", backwards, true, ""},
      // Tapped before the clear came, one more tap turns a mirror away.
      {"a tap too many", oneMore, false, "all 7 taps played but the stage did not clear: 1 of 2 targets lit"},
      {"a carrier the stage does not have", {7}, false, "the stage has no carrier 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const solver::GameClearResult r = solver::CheckGameClear(world, stage, c.taps);
    EXPECT_EQ(r.cleared, c.cleared) << r.why;
    EXPECT_EQ(r.why, c.why);
    EXPECT_GT(r.frames, 0);
  }
}

// Without taps of its own the check plays the stage's shortest solution; a
// stage the solver cannot clear is not played at all.
TEST(GameClear, SolvesTheStageWhenGivenNoTaps) {
  solver::StageWorld world;
  const auto launcher = Fixture("carried_launcher.asset");
  ASSERT_TRUE(launcher);
  const solver::GameClearResult played = solver::CheckGameClear(world, launcher);
  EXPECT_TRUE(played.cleared) << played.why;

  // The same stage with its only target gone has nothing to clear.
  auto dark = std::make_shared<Veltrane::StageData>(*launcher);
  dark->focuses.clear();
  const solver::GameClearResult none = solver::CheckGameClear(world, dark);
  EXPECT_FALSE(none.cleared);
  EXPECT_EQ(none.why, "the solver found no solution");
  EXPECT_EQ(none.frames, 0);
}

}  // namespace
}  // namespace solver_test
