// The generator: its candidates pass the verifier and use the idea their
// recipe is about, the same seed gives the same stage, and `generate`
// writes files that load back as the same stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include <unistd.h>

#include "engine/core/log.h"
#include "game/stage/stage_io.h"
#include "solver/generator.h"
#include "solver/verify.h"
#include "solver_fixture.h"

namespace solver_test {
namespace {

using solver::GenerateStage;
using solver::StageReport;

struct RecipeCase {
  int level;
  int slot;
  int minLength, maxLength;
  std::function<bool(const StageData&)> usesTheIdea;
  const char* idea;
};

bool AnyOffTheFloor(const StageData& s) {
  auto off = [](const auto& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& r) { return r->position.y != 0.f; });
  };
  return off(s.reflectors) || off(s.rotateContainers) || off(s.focuses) || off(s.laserLaunchers) ||
         off(s.moveContainers);
}

TEST(Generator, CandidatesPassTheVerifierAndUseTheirIdea) {
  const std::vector<RecipeCase> cases = {
      {1, 0, 1, 1, [](const StageData& s) { return s.rotateContainers.size() == 1 && s.moveContainers.empty(); },
       "one turning mirror"},
      {2, 1, 1, 1,
       [](const StageData& s) {
         return !s.moveContainers.empty() && s.moveContainers[0]->childObjectKind == BLOCK;
       },
       "a block on a move container"},
      {3, 0, 1, 1, [](const StageData& s) { return s.rotateTableContainers.size() == 1; }, "a turntable"},
      {4, 0, 2, 2,
       [](const StageData& s) {
         return s.laserLaunchers.size() == 2 && s.laserLaunchers[0]->laserType != s.laserLaunchers[1]->laserType;
       },
       "two colours"},
      {5, 0, 1, 2, [](const StageData& s) { return !s.throughBlocks.empty(); }, "a through-block"},
      {6, 0, 1, 2, AnyOffTheFloor, "a beam that leaves the floor"},
      {7, 0, 1, 1,
       [](const StageData& s) {
         return s.focuses.empty() && s.moveContainers.size() == 1 && s.moveContainers[0]->childObjectKind == FOCUS;
       },
       "a target on a move container"},
      {8, 0, 2, 3,
       [](const StageData& s) {
         return s.laserLaunchers.empty() && s.rotateContainers.size() == 1 &&
                s.rotateContainers[0]->childObjectKind == LASER_LAUNCHER;
       },
       "a launcher on a rotate container"},
  };
  engine::LogCapture quiet;
  solver::StageWorld world;
  for (const RecipeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " place " << c.slot + 1 << ": " << c.idea);
    StageReport report;
    const auto stage = GenerateStage(world, c.level, c.slot, 11u, 2000, &report);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(report.ok());
    EXPECT_GE(report.solution.length, c.minLength);
    EXPECT_LE(report.solution.length, c.maxLength);
    EXPECT_TRUE(c.usesTheIdea(*stage));
    // Checked again from scratch: the candidate stands on its own.
    const StageReport again = solver::VerifyStage(world, stage, c.level - 1, c.slot);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.solution.length, report.solution.length);
  }
}

TEST(Generator, TheSameSeedGivesTheSameStage) {
  engine::LogCapture quiet;
  solver::StageWorld world;
  const auto a = GenerateStage(world, 2, 2, 5u, 2000);
  const auto b = GenerateStage(world, 2, 2, 5u, 2000);
  const auto c = GenerateStage(world, 2, 2, 6u, 2000);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(solver::LayoutText(*a), solver::LayoutText(*b));
  EXPECT_EQ(a->saveKey, b->saveKey);
  EXPECT_NE(solver::LayoutText(*a), solver::LayoutText(*c));
}

TEST(Generator, UnknownLevelsAndPlacesGiveNothing) {
  solver::StageWorld world;
  EXPECT_EQ(GenerateStage(world, 0, 0, 1u, 10), nullptr);
  EXPECT_EQ(GenerateStage(world, 11, 0, 1u, 10), nullptr);
  EXPECT_EQ(GenerateStage(world, 1, 10, 1u, 10), nullptr);
}

TEST(Generator, GenerateWritesStageFilesThatVerify) {
  engine::LogCapture quiet;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("glintmaze-generate-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  solver::GenerateOptions options;
  options.level = 1;
  options.count = 3;
  options.seed = 3;
  options.outDir = dir;
  std::ostringstream out;
  ASSERT_TRUE(solver::RunGenerate(options, out)) << out.str();
  solver::StageWorld world;
  for (int k = 1; k <= 3; ++k) {
    const auto file = dir / "lv1" / ("stage_0" + std::to_string(k) + ".asset");
    SCOPED_TRACE(file.string());
    const auto stage = StageLoader::LoadFromFile(file);
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(solver::VerifyStage(world, stage, 0, k - 1).ok());
    EXPECT_NE(out.str().find(file.string()), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace solver_test
