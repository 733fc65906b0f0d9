// The verifier: that it catches what makes a stage unfit, and that the
// shipped table passes it and plays as it says.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "solver/stage_checks.h"
#include "solver/verify.h"
#include "solver_fixture.h"

namespace solver_test {
namespace {

using solver::StageReport;
using solver::TableReport;
using solver::VerifyStage;

std::string Failures(const StageReport& r) {
  std::string all;
  for (const std::string& f : r.failures) all += f + "\n";
  return all;
}

// A sound little stage, seen from above and aside, to spoil in the cases below.
Stage OneTap() {
  return BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(225)).Focus({0, 0, 4}).Camera(PlayerCameraTypes::FAR, {45, 30, 0});
}

TEST(Verify, ASoundStagePassesWithItsShortestLength) {
  solver::StageWorld world;
  const StageReport r = VerifyStage(world, OneTap().Key("abcdefgh1234567").Build(), 0, 0);
  EXPECT_TRUE(r.ok()) << Failures(r);
  EXPECT_EQ(r.solution.length, 1);
  EXPECT_EQ(solver::FormatReportLine(r), "1-1 abcdefgh1234567 1 OK");
}

TEST(Verify, EachFaultOfAStageIsReported) {
  struct Case {
    const char* name;
    std::shared_ptr<StageData> stage;
    const char* expected;  // part of one failure
  };
  const std::vector<Case> cases = {
      {"solved as placed", BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(315)).Focus({0, 0, 4}).Build(),
       "solved as placed"},
      {"no way to the target", BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(225)).Focus({0, 4, 0}).Build(),
       "not solvable"},
      {"no target", BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(225)).Build(), "no targets"},
      {"two objects in one place", OneTap().Block({-2, 0, 2}).Block({-2, 0, 2.5f}).Build(), "BLOCK at (-2, 0, 2) overlaps BLOCK at (-2, 0, 2.5)"},
      {"a turn sweeps a carried object into a block", OneTap().Table({4, 0, -4}, {{BLOCK, Side::FRONT, Yaw(0)}}).Block({6, 0, -2}).Build(),
       "while a carrier moves"},
      {"a slide runs through a block", OneTap().Move({2, 0, 6}, {6, 0, 6}, BLOCK).Block({4, 0, 6}).Build(),
       "while a carrier moves"},
      {"a carried object rests on another in a later state",
       OneTap().Table({4, 0, -4}, {{BLOCK, Side::FRONT, Yaw(0)}}).Block({4, 0, -6}).Build(), "overlaps"},
      {"far off to the side", OneTap().Block({40, 0, 0}).Build(), "BLOCK at (40, 0, 0) is out of view"},
      {"behind the camera", OneTap().Camera(PlayerCameraTypes::NEAR, {30, 0, 0}).Block({0, 14, -26}).Build(),
       "is out of view"},
      {"a track end off screen", OneTap().Move({2, 0, 6}, {30, 0, 6}, BLOCK).Build(), "track end (30, 0, 6)"},
      {"a short save key", OneTap().Key("abc").Build(), "save key"},
      {"capitals in the save key", OneTap().Key("ABCDEFGHIJKLMNO").Build(), "save key"},
  };
  solver::StageWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StageReport r = VerifyStage(world, c.stage, 0, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(Failures(r).find(c.expected), std::string::npos) << Failures(r);
    EXPECT_NE(solver::FormatReportLine(r).find(" FAIL: "), std::string::npos);
  }
}

// Overlaps are found by a sweep along x: rows along each axis catch a sweep
// that stops too early, and a heap of blocks in one place must give a
// bounded report, not one line per pair.
TEST(Verify, OverlapsAreFoundAlongEveryAxisAndCrowdsAreCounted) {
  auto overlapLines = [](const StageReport& r) {
    std::vector<std::string> out;
    for (const std::string& f : r.failures)
      if (f.find(" overlaps ") != std::string::npos || f.find("more overlapping pairs") != std::string::npos)
        out.push_back(f);
    return out;
  };
  const struct {
    const char* name;
    engine::Vector3 step;
    int count;
    size_t named;
    std::string last;
  } cases[] = {
      // Half a block apart: each block overlaps its neighbours only.
      {"a row along x", {0.5f, 0, 0}, 12, 11, "BLOCK at (-3.5, 2, 2) overlaps BLOCK at (-3, 2, 2)"},
      {"a row along y", {0, 0.5f, 0}, 12, 11, "BLOCK at (-3, 7, 2) overlaps BLOCK at (-3, 7.5, 2)"},
      {"a row along z", {0, 0, 0.5f}, 12, 11, "BLOCK at (-3, 2, 7) overlaps BLOCK at (-3, 2, 7.5)"},
      {"a heap in one place", {0, 0, 0}, 120, solver::kMaxOverlapsListed + 1,
       "and " + std::to_string(120 * 119 / 2 - solver::kMaxOverlapsListed) + " more overlapping pairs"},
  };
  solver::StageWorld world;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage = OneTap();
    for (int i = 0; i < c.count; ++i)
      stage.Block(engine::Vector3(-3, 2, 2) + c.step * static_cast<float>(i) - (c.step.x > 0 ? c.step * 11.f : engine::Vector3(0)));
    const std::vector<std::string> lines = overlapLines(VerifyStage(world, stage.Build(), 0, 0));
    EXPECT_EQ(lines.size(), c.named);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last);
  }
}

TEST(Verify, TheTableCatchesSharedKeysAndLayouts) {
  StageTable table;
  table.level.resize(2);
  table.level[0].stageData = {OneTap().Key("aaaaaaaaaaaaaaa").Build(), OneTap().Key("bbbbbbbbbbbbbbb").Build()};
  table.level[1].stageData = {OneTap().Key("aaaaaaaaaaaaaaa").Block({4, 0, 4}).Build()};
  const TableReport report = solver::VerifyTable(table, nullptr);
  ASSERT_EQ(report.stages.size(), 3u);
  EXPECT_TRUE(report.stages[0].ok()) << Failures(report.stages[0]);
  EXPECT_EQ(Failures(report.stages[1]), "same layout as 1-1\n");
  EXPECT_EQ(Failures(report.stages[2]), "save key also used by 1-1\n");
  EXPECT_EQ(report.failed(), 2);
}

TEST(Verify, ASearchThatHitsItsLimitIsNeitherSolvableNorUnsolvable) {
  solver::StageWorld world;
  ASSERT_TRUE(world.Load(OneTap().Rotate({4, 0, 4}, REFLECTOR, Yaw(45)).Build()));
  solver::StageSolver solver(world);
  const solver::Solution s = solver.Solve(1);
  EXPECT_FALSE(s.searchComplete);
  EXPECT_FALSE(s.solvable);
  EXPECT_EQ(s.statesSearched, 1u);
}

// The shipped table: every stage passes, ten levels of ten, and the
// difficulty climbs from level 1 (one to three taps) to level 10 (eight
// or more).
TEST(ShippedTable, EveryStagePassesVerify) {
  std::ostringstream out;
  const TableReport report = solver::VerifyTable(AssetsDirectory(), &out);
  EXPECT_EQ(report.failed(), 0) << out.str();
  ASSERT_EQ(report.stages.size(), 100u) << out.str();
  EXPECT_NE(out.str().find("\n100 stages verified, 0 failed\n"), std::string::npos);
  std::map<int, double> mean;
  for (const StageReport& r : report.stages) {
    SCOPED_TRACE(solver::FormatReportLine(r));
    EXPECT_LT(r.stage, 10);
    if (r.level == 0) { EXPECT_LE(r.solution.length, 3); }
    if (r.level == 9) { EXPECT_GE(r.solution.length, 8); }
    mean[r.level] += r.solution.length / 10.0;
  }
  for (int level = 1; level < 10; ++level) EXPECT_GE(mean[level], mean[level - 1]) << "level " << level + 1;
}

// The solution the solver prints clears the real game when it is played:
// nothing clears before the last tap, and the stage clears after it.
TEST(ShippedTable, ShortestSolutionsClearTheGame) {
  engine::LogCapture quiet;
  const auto table = StageLoader::LoadTable(AssetsDirectory());
  solver::StageWorld world;
  for (size_t l = 0; l < table->level.size(); ++l) {
    for (size_t s : {size_t{0}, table->level[l].stageData.size() - 1}) {
      const auto stage = table->level[l].stageData[s];
      SCOPED_TRACE(stage->resourcePath);
      ASSERT_TRUE(world.Load(stage, static_cast<int>(l), static_cast<int>(s)));
      solver::StageSolver solver(world);
      const solver::Solution solution = solver.Solve();
      ASSERT_TRUE(solution.solvable);
      const auto* game = world.engine().FindObjectOfType<GameManager>();
      const StageManager* sm = world.stageManager();
      for (int carrier : solver::StageSolver::TapOrder(solution)) {
        world.backend().Step(60);
        ASSERT_FALSE(game->IsCompleted()) << "cleared before the last tap";
        solver.carriers()[static_cast<size_t>(carrier)].tapObject->OnTapEnter();
        world.backend().StepUntil([&] { return !sm->IsDrivingGimmick(); }, 600);
      }
      EXPECT_TRUE(world.backend().StepUntil([&] { return game->IsCompleted(); }, 120));
    }
  }
}

}  // namespace
}  // namespace solver_test
