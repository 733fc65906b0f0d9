// The verifier: that it catches what makes a stage unfit, and that the
// shipped table passes it and plays as it says.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/play/game_manager.h"
#include "game/play/stage_manager.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "solver/stage_checks.h"
#include "solver/generator.h"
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
  EXPECT_EQ(solver::FormatReportLine(r), "1-1 abcdefgh1234567 1 difficulty 1.0 OK");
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
  EXPECT_NE(Failures(report.stages[1]).find("same layout as 1-1\n"), std::string::npos);
  EXPECT_NE(Failures(report.stages[2]).find("save key also used by 1-1\n"), std::string::npos);
  EXPECT_EQ(Failures(report.stages[0]).find("save key"), std::string::npos);
}

// Each design rule, broken by a small stage, names what breaks it.
TEST(DesignRules, EachBrokenRuleIsReportedWithTheCarrierOrTargetAtFault) {
  struct Case {
    const char* name;
    std::shared_ptr<StageData> stage;
    int level, stage_;
    const char* expected;  // part of one failure; empty: none of the rules fails
  };
  auto decoy = [](Stage st, int carrier) {
    auto data = st.Build();
    data->decoyCarrier = carrier;
    return data;
  };
  // A second beam beside the first, with its own mirror and target.
  auto twoApart = [] {
    return OneTap().Launcher({4, 0, -8}, 90.f, LaserTypes::BLUE).Rotate({8, 0, -8}, REFLECTOR, Yaw(225)).Focus({8, 0, -4});
  };
  const std::vector<Case> cases = {
      {"one obvious tap opens a level", OneTap().Build(), 0, 0, ""},
      {"one obvious tap later in a level", OneTap().Build(), 0, 2,
       "no wrong turn: turning each carrier only until a beam bends more or lights more clears it (ROTATE_CONTAINER 0"},
      {"a mirror nothing needs", OneTap().Rotate({4, 0, 4}, REFLECTOR, Yaw(45)).Build(), 0, 0,
       "ROTATE_CONTAINER 1 (REFLECTOR at (4, 0, 4)) is not needed: the shortest solution 1,0 leaves it"},
      {"a target lit for free", OneTap().Launcher({4, 0, -4}, 0.f).Focus({4, 0, 0}).Build(), 0, 0,
       "FOCUS at (4, 0, 0) is lit in every state"},
      {"a decoy too early", decoy(OneTap().Rotate({4, 0, 4}, REFLECTOR, Yaw(45)), 1), 3, 0,
       "declares a decoy before level 5"},
      {"a decoy that is needed", decoy(OneTap(), 0), 4, 0, "the declared decoy ROTATE_CONTAINER 0"},
      {"a decoy that touches no beam", decoy(OneTap().Rotate({4, 0, 4}, REFLECTOR, Yaw(45)), 1), 4, 0,
       "the declared decoy ROTATE_CONTAINER 1 (REFLECTOR at (4, 0, 4)) changes no beam"},
      {"two beams side by side", twoApart().Build(), 0, 3, "beams are not coupled"},
      {"two beams side by side open a level", twoApart().Build(), 0, 1, ""},
      {"a slider level opened without a slider", OneTap().Build(), 1, 0, "does not show its idea (sliders)"},
  };
  solver::StageWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StageReport r = VerifyStage(world, c.stage, c.level, c.stage_);
    ASSERT_TRUE(r.design.measured) << Failures(r);
    if (*c.expected) {
      EXPECT_NE(Failures(r).find(c.expected), std::string::npos) << Failures(r);
    } else {
      for (const char* rule : {"wrong turn", "not needed", "lit in every", "decoy", "coupled", "idea"})
        EXPECT_EQ(Failures(r).find(rule), std::string::npos) << Failures(r);
    }
  }
}

// The figure follows the beam follower: a mirror turned until the beam
// bends, then until it lights, costs just the taps; a stage whose first
// tap must undo a bend leaves the follower guessing and costs more.
TEST(DesignRules, TheDifficultyFigureIsTheBeamFollowersExpectedTaps) {
  solver::StageWorld world;
  const StageReport easy = VerifyStage(world, BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(45)).Focus({0, 0, 4}).Build(), 0, 0);
  EXPECT_EQ(easy.solution.length, 3);
  EXPECT_NEAR(easy.design.difficulty, 3.0, 1e-6);
  EXPECT_TRUE(easy.design.noWrongTurn);
  EXPECT_EQ(easy.design.shapes, (std::vector<std::string>{"turn 3"}));
  // The beam starts bent twice into a dead end; the way to the target
  // first takes a bend away.
  const StageReport catchy = VerifyStage(world,
                                         BeamAlongX()
                                             .Rotate({0, 0, 0}, REFLECTOR, Yaw(225))
                                             .Mirror({0, 0, -4}, Yaw(45))
                                             .Rotate({0, 0, 4}, REFLECTOR, Yaw(45))
                                             .Focus({4, 0, 4})
                                             .Build(),
                                         0, 2);
  EXPECT_EQ(catchy.solution.length, 2);
  EXPECT_FALSE(catchy.design.noWrongTurn);
  EXPECT_GT(catchy.design.difficulty, 3.0);
  EXPECT_EQ(Failures(catchy).find("wrong turn"), std::string::npos) << Failures(catchy);
}

TEST(DesignRules, LayoutsAreFoundInsideLaterOnesTurnedMirroredOrShifted) {
  solver::StageWorld world;
  auto atoms = [&](const std::shared_ptr<StageData>& s) {
    EXPECT_TRUE(world.Load(s));
    solver::StageSolver solver(world);
    return solver::LayoutAtoms(world, solver);
  };
  const auto small = atoms(OneTap().Build());
  // The same three pieces a quarter turn round, shifted, with more added.
  const auto turned = atoms(Stage().Launcher({4, 2, 0}, 270.f).Rotate({0, 2, 0}, REFLECTOR, Yaw(45)).Focus({0, 2, -4})
                                .Block({-4, 2, 4}).Build());
  // Mirrored along x: the mirror faces the other way and the target sits
  // across the beam.
  const auto mirrored = atoms(Stage().Launcher({4, 0, 0}, 270.f).Rotate({0, 0, 0}, REFLECTOR, Yaw(135)).Focus({0, 0, 4}).Build());
  // The mirror turned to another start: not the same stage.
  const auto other = atoms(BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(45)).Focus({0, 0, 4}).Block({4, 0, 4}).Build());
  EXPECT_TRUE(solver::ContainsLayout(turned, small));
  EXPECT_TRUE(solver::ContainsLayout(mirrored, small));
  EXPECT_FALSE(solver::ContainsLayout(other, small));
  EXPECT_FALSE(solver::ContainsLayout(small, turned)) << "a layout holds nothing bigger than itself";
}

TEST(DesignRules, TheCurveMayDipOnceAndMustEndAboveItsStart) {
  struct Case {
    std::vector<double> figures;
    int breaksAt;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4}, -1}, {{1, 3, 2, 4}, -1}, {{1, 3, 2, 4, 3}, 4}, {{2, 3, 1}, 2}, {{2, 2}, 1}, {{5}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(solver::CurveBreak(c.figures), c.breaksAt) << ::testing::PrintToString(c.figures);
}

TEST(DesignRules, TheTableRulesNameTheEarlierStage) {
  StageTable table;
  table.level.resize(2);
  table.level[0].stageData = {OneTap().Key("aaaaaaaaaaaaaaa").Build(),
                              Stage().Launcher({0, 0, -4}, 0.f).Rotate({0, 0, 0}, REFLECTOR, Yaw(135)).Focus({-4, 0, 0})
                                  .Block({-4, 0, 4}).Key("bbbbbbbbbbbbbbb").Build()};
  table.level[1].stageData = {OneTap().Rotate({4, 0, 4}, REFLECTOR, Yaw(45)).Key("ccccccccccccccc").Build()};
  const TableReport report = solver::VerifyTable(table, nullptr);
  ASSERT_EQ(report.stages.size(), 3u);
  EXPECT_NE(Failures(report.stages[1]).find("shares its solution shape (turn 1) with 1-1"), std::string::npos)
      << Failures(report.stages[1]);
  EXPECT_NE(Failures(report.stages[1]).find("contains the layout of 1-1"), std::string::npos);
  EXPECT_NE(Failures(report.stages[1]).find("breaks the level's rising curve"), std::string::npos);
  // Another level may share a shape; it may not repeat a layout.
  EXPECT_EQ(Failures(report.stages[2]).find("shares its solution shape"), std::string::npos);
  EXPECT_NE(Failures(report.stages[2]).find("contains the layout of 1-1"), std::string::npos);
  ASSERT_EQ(report.tableFailures.size(), 1u);
  EXPECT_NE(report.tableFailures[0].find("level 2 median difficulty 1.0 does not rise above level 1's 1.0"),
            std::string::npos);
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

// How many levels, from the first, have been rebuilt to the design rules;
// any levels after them would still hold an older set, which passes every
// other check but not yet those rules.
constexpr int kLevelsOnTheDesignRules = 10;

bool IsDesignRule(const std::string& failure) {
  static const std::set<std::string> kRules = {"no wrong turn",   "coupled beams",   "every carrier needed",
                                               "every target changeable", "level's idea", "repeated layout",
                                               "repeated shape",  "rising curve"};
  return kRules.count(solver::RuleOf(failure)) > 0;
}

// The shipped table: ten levels of ten, every stage passes verify, and the
// par climbs from level 1 (one to five taps: ten different solution shapes
// of turning mirrors need up to five) to level 10 (nine to twelve).
TEST(ShippedTable, EveryStagePassesVerify) {
  std::ostringstream out;
  const TableReport report = solver::VerifyTable(AssetsDirectory(), &out);
  ASSERT_EQ(report.stages.size(), 100u) << out.str();
  std::map<int, double> mean;
  for (const StageReport& r : report.stages) {
    SCOPED_TRACE(solver::FormatReportLine(r));
    EXPECT_LT(r.stage, 10);
    for (const std::string& f : r.failures)
      EXPECT_TRUE(r.level >= kLevelsOnTheDesignRules && IsDesignRule(f)) << f;
    if (r.level == 0) { EXPECT_LE(r.solution.length, 5); }
    if (r.level == 9) {
      EXPECT_GE(r.solution.length, 9);
      EXPECT_LE(r.solution.length, 12);
    }
    mean[r.level] += r.solution.length / 10.0;
  }
  for (const std::string& f : report.tableFailures) {
    // "level N median ..." of a level still on the older set.
    int level = 0;
    ASSERT_EQ(std::sscanf(f.c_str(), "level %d median", &level), 1) << f;
    EXPECT_GT(level, kLevelsOnTheDesignRules) << f;
  }
  if (kLevelsOnTheDesignRules == 10) {
    EXPECT_NE(out.str().find("\n100 stages verified, 0 failed\n"), std::string::npos);
  }
  for (int level = 1; level < 10; ++level) EXPECT_GE(mean[level], mean[level - 1]) << "level " << level + 1;
}

// Saved progress is filed by save key: every place of the table keeps the
// key its stage had when players first saved it, whatever stage stands
// there now (the list is the table as first shipped).
TEST(ShippedTable, EveryPlaceKeepsItsSaveKey) {
  std::ifstream in(std::filesystem::path(GLINTMAZE_TEST_FIXTURES_DIR) / "stage" / "save_keys.txt");
  ASSERT_TRUE(in.good());
  const auto table = StageLoader::LoadTable(AssetsDirectory());
  ASSERT_NE(table, nullptr);
  int places = 0;
  for (std::string line; std::getline(in, line);) {
    int level = 0, stage = 0;
    char key[32] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%d-%d %31s", &level, &stage, key), 3) << line;
    ASSERT_TRUE(table->ExistStageData(level - 1, stage - 1)) << line;
    EXPECT_EQ(table->level[static_cast<size_t>(level - 1)].stageData[static_cast<size_t>(stage - 1)]->saveKey,
              std::string(key))
        << "place " << level << "-" << stage;
    ++places;
  }
  EXPECT_EQ(places, 100);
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
