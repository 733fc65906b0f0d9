// The stage guide is written from what the verifier measures: one section
// per level with its idea, and a row per stage with its par, shape and
// difficulty figure.
#include <gtest/gtest.h>

#include <sstream>

#include "solver/stage_docs.h"
#include "solver/verify.h"
#include "solver_fixture.h"

namespace solver_test {
namespace {

TEST(StageDocs, EachLevelHasItsIdeaAndEachStageItsMeasures) {
  StageTable table;
  table.level.resize(2);
  table.level[0].stageData = {
      BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(225)).Focus({0, 0, 4}).Key("aaaaaaaaaaaaaaa").Build(),
      BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(45)).Focus({0, 0, 4}).Key("bbbbbbbbbbbbbbb").Build()};
  table.level[1].stageData = {BeamAlongX().Move({0, 0, -2}, {0, 0, 0}, REFLECTOR, Yaw(315)).Focus({0, 0, 4})
                                  .Key("ccccccccccccccc").Build(),
                              BeamAlongX().Rotate({0, 0, 0}, REFLECTOR, Yaw(135)).Focus({0, 0, 4})
                                  .Key("ddddddddddddddd").Build()};
  const solver::TableReport report = solver::VerifyTable(table, nullptr);
  std::ostringstream out;
  solver::WriteStageDocs(table, report, out);
  const std::string doc = out.str();
  for (const char* part : {"## Level 1: turning mirrors\n", "## Level 2: sliders\n",
                           "| 1-1 | tap a mirror to turn it | 1 launcher, 1 target, 1 turning mirror | 1 | turn 1 | 1.0 | 1 | 4 |\n",
                           // A stage's idea is that of the recipe with its pieces, wherever it stands;
                           // a stage that no recipe of its level describes has none.
                           "| 1-2 | tap a mirror to turn it | 1 launcher, 1 target, 1 turning mirror | 3 | turn 3 | 3.0 | 1 | 4 |\n",
                           "| 2-1 | slide a mirror into the beam | 1 launcher, 1 target, 1 sliding mirror | 1 | slide 1 | 1.0 | 1 | 2 |\n",
                           "| 2-2 | - | 1 launcher, 1 target, 1 turning mirror |"})
    EXPECT_NE(doc.find(part), std::string::npos) << part << "\n" << doc;
  EXPECT_EQ(solver::DescribePieces(*BeamAlongX().Launcher({0, 0, 4}, 0.f).Focus({4, 0, 4}).Block({2, 0, 2})
                                        .Table({0, 0, 0}, {{REFLECTOR, Side::FRONT, Yaw(45)}, {BLOCK, Side::TOP, Yaw(0)}})
                                        .Build()),
            "2 launchers, 1 target, 1 block, a turntable (mirror, block on top)");
  // A table with failing stages says so.
  EXPECT_GT(report.failed(), 0);
  EXPECT_NE(doc.find("do not yet pass"), std::string::npos);
}

}  // namespace
}  // namespace solver_test
