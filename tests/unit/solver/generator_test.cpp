// The generator: its candidates pass the verifier and use the idea their
// recipe is about, the same seed gives the same stage, and `generate`
// writes files that load back as the same stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/persistent_data.h"
#include "game/assist/assist_records.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "solver/generator.h"
#include "solver/verify.h"
#include "solver_fixture.h"
#include "support/temp_dir.h"

namespace solver_test {
namespace {

using solver::GenerateStage;
using solver::StageReport;

// One row of the recipe test. `level` counts from 1 and `slot` from 0, so {2, 1, ...} is the
// second place of level 2. The verifier counts both from 0, which is why the test passes it `level
// - 1` but `slot` unchanged.
struct RecipeCase {
  int level;
  int slot;
  // Both ends are allowed, in taps of the shortest solution: {5, 0, 2, 4, ...} accepts 2, 3 or 4.
  int minLength, maxLength;
  // Judges the records of the finished stage alone, with no world loaded.
  std::function<bool(const StageData&)> usesTheIdea;
  const char* idea;
};

// True when a record in one of these five lists has a height other than exactly 0. Blocks,
// through-blocks and turntables are not looked at, and a move container counts by its `position`,
// not by its end point.
bool AnyOffTheFloor(const StageData& s) {
  auto off = [](const auto& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& r) { return r->position.y != 0.f; });
  };
  return off(s.reflectors) || off(s.rotateContainers) || off(s.focuses) || off(s.laserLaunchers) ||
         off(s.moveContainers);
}

TEST(Generator, CandidatesPassTheVerifierAndUseTheirIdea) {
  // Each predicate tests the size of a list before it indexes into it, so a candidate with too few
  // pieces fails the expectation instead of reading past the end.
  const std::vector<RecipeCase> cases = {
      {1, 0, 1, 1, [](const StageData& s) { return s.rotateContainers.size() == 1 && s.moveContainers.empty(); },
       "one turning mirror"},
      {2, 1, 2, 2,
       [](const StageData& s) {
         // Only the first of the two move containers has to carry the block; the other may carry
         // something else.
         return s.moveContainers.size() == 2 && s.moveContainers[0]->childObjectKind == BLOCK;
       },
       "a block on a move container"},
      {3, 0, 1, 3,
       [](const StageData& s) {
         // Counts the two children but does not look at their kinds.
         return s.rotateTableContainers.size() == 1 && s.rotateTableContainers[0]->childObjectParams.size() == 2;
       },
       "a turntable with a mirror and a block"},
      {5, 0, 2, 4, [](const StageData& s) { return !s.throughBlocks.empty(); }, "a through-block"},
      {6, 0, 1, 3, AnyOffTheFloor, "a beam that leaves the floor"},
      {7, 0, 2, 3,
       [](const StageData& s) {
         // With no fixed target allowed, the idea cannot be met by a stage that merely adds a
         // moving target to an ordinary one.
         return s.focuses.empty() && s.moveContainers.size() == 1 && s.moveContainers[0]->childObjectKind == FOCUS;
       },
       "a target on a move container"},
      {8, 0, 2, 4,
       [](const StageData& s) {
         // No fixed launcher, and exactly one rotate container that carries one. Further rotate
         // containers are fine as long as they carry something else.
         return s.laserLaunchers.empty() &&
                std::count_if(s.rotateContainers.begin(), s.rotateContainers.end(),
                              [](const auto& r) { return r->childObjectKind == LASER_LAUNCHER; }) == 1;
       },
       "a launcher on a rotate container"},
  };
  engine::LogCapture quiet;
  // One world serves all the cases, so each candidate is built after the stages of the earlier
  // cases have been through it.
  solver::StageWorld world;
  for (const RecipeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " place " << c.slot + 1 << ": " << c.idea);
    StageReport report;
    const auto stage = GenerateStage(world, c.level, c.slot, 11u, 4000, &report);
    // Must stop the test, since the stage is dereferenced below. The cases after a failing one are
    // then not run.
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(report.ok());
    EXPECT_GE(report.solution.length, c.minLength);
    EXPECT_LE(report.solution.length, c.maxLength);
    EXPECT_TRUE(c.usesTheIdea(*stage));
    // Checked again from scratch: the candidate stands on its own.
    const StageReport again = solver::VerifyStage(world, stage, c.level - 1, c.slot);
    EXPECT_TRUE(again.ok());
    // The length reported by the generator has to be the one a separate verification finds, not
    // just some length within the range.
    EXPECT_EQ(again.solution.length, report.solution.length);
  }
}

TEST(Generator, TheSameSeedGivesTheSameStage) {
  engine::LogCapture quiet;
  solver::StageWorld world;
  // The second call runs in a world the first has already used, so equal results also show that
  // nothing left over in the world steers the search.
  const auto a = GenerateStage(world, 2, 2, 5u, 4000);
  const auto b = GenerateStage(world, 2, 2, 5u, 4000);
  const auto c = GenerateStage(world, 2, 2, 6u, 4000);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(solver::LayoutText(*a), solver::LayoutText(*b));
  // The save key has to repeat along with the layout, so it may not come from a clock or an
  // unseeded source.
  EXPECT_EQ(a->saveKey, b->saveKey);
  EXPECT_NE(solver::LayoutText(*a), solver::LayoutText(*c));
}

// Checking a candidate plays it in the game, which files its taps in the
// play aids' records by save key: the candidates share one key while they
// are checked, so a long search leaves one record, not one per candidate
// (every write of a growing file slowed the search down).
TEST(Generator, CandidatesLeaveOneRecordOfTapsHoweverManyArePlayed) {
  testing_support::TempDir dir("generator-records-");
  ASSERT_TRUE(dir.ok());
  // The directory is switched before the cache is reset, so that records read after this point
  // belong to the temporary folder and not to an earlier test.
  engine::PersistentData::SetDirectory(dir.path().string());
  Veltrane::AssistRecords::ResetCacheForTesting();
  engine::LogCapture quiet;
  solver::StageWorld world;
  solver::Rejections why;
  const auto stage = GenerateStage(world, 4, 4, 3u, 3000, nullptr, &why);
  ASSERT_NE(stage, nullptr) << why.Summary();
  // Gives the check below its weight: after a single candidate, one record would prove nothing.
  EXPECT_GT(why.tried, 20) << why.Summary();
  const std::string text = testing_support::ReadAll(Veltrane::AssistRecords::FilePath());
  // With `false` for exceptions, bad text yields a discarded value instead of a throw. That value
  // is not an object, so the next line fails and prints the text.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("bestTaps")) << text;
  EXPECT_LE(j["bestTaps"].size(), 1u) << text;
  // The candidates' shared key must not be the one the kept stage ends up with, or a new stage
  // would start out with a record already set.
  EXPECT_EQ(j["bestTaps"].count(stage->saveKey), 0u) << "the kept stage is new to the records";
  // Directory and cache belong to the whole process, so the redirect is undone for the tests that
  // follow.
  engine::PersistentData::SetDirectory("");
  Veltrane::AssistRecords::ResetCacheForTesting();
}

// Past a level's first two places the design rules bite: the candidate
// has a wrong turn on offer, and the generator says why it turned the
// others down, one reason for each.
TEST(Generator, LaterPlacesHaveACatchAndTheRejectionsAreCounted) {
  engine::LogCapture quiet;
  solver::StageWorld world;
  StageReport report;
  solver::Rejections why;
  // Slot 2 is the third place, the first one where a wrong turn is demanded.
  const auto stage = GenerateStage(world, 1, 2, 7u, 6000, &report, &why);
  ASSERT_NE(stage, nullptr) << why.Summary();
  EXPECT_TRUE(report.ok());
  EXPECT_FALSE(report.design.noWrongTurn);
  // Every rejected candidate adds one to a single rule, and the kept one adds to none. With 5
  // tried, the counts must sum to 4.
  int counted = 0;
  for (const auto& [rule, n] : why.byRule) counted += n;
  EXPECT_EQ(counted, why.tried - 1) << why.Summary();
  EXPECT_GT(why.tried, 1);
  // `rfind` with position 0 can match only at the start, so this asks whether the summary begins
  // with the count.
  EXPECT_EQ(why.Summary().rfind(std::to_string(why.tried) + " tried", 0), 0u);
  // A shape the level already has is turned down too.
  solver::TableContext context;
  // Marks the shapes of the stage just found as taken by the level.
  for (const std::string& shape : report.design.shapes) context.levelShapes.insert(shape);
  solver::Rejections again;
  StageReport other;
  // The seed is the same as before, so the candidate accepted above should come up again and now
  // be refused for its shape. Finding no other stage is an allowed outcome, hence the `if` below.
  const auto next = GenerateStage(world, 1, 2, 7u, 6000, &other, &again, &context);
  if (next) {
    for (const std::string& shape : other.design.shapes) EXPECT_EQ(context.levelShapes.count(shape), 0u) << shape;
  }
  EXPECT_GT(again.byRule["repeated shape"], 0) << again.Summary();
}

TEST(Generator, RulesAreNamedForEachVerifierMessage) {
  // Some messages open with the name of an object, so the rule has to be recognised from the
  // wording further in. The names on the right are also the keys of `Rejections::byRule`, and text
  // that matches nothing falls to "build".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"solved as placed", "solved as placed"},
      {"no wrong turn: turning each carrier ...", "no wrong turn"},
      {"beams are not coupled: no carrier ...", "coupled beams"},
      {"ROTATE_CONTAINER 1 (REFLECTOR at (4, 0, 4)) is not needed: ...", "every carrier needed"},
      {"FOCUS at (4, 0, 0) is lit in every state: nothing can change it", "every target changeable"},
      {"contains the layout of 1-1 (turned, mirrored or shifted)", "repeated layout"},
      {"BLOCK at (40, 0, 0) is out of view", "view and taps"},
      {"the game does not clear it when its solution is tapped: gave up waiting", "game does not clear"},
      {"something else entirely", "build"},
  };
  for (const auto& [message, rule] : cases) EXPECT_EQ(solver::RuleOf(message), rule) << message;
}

TEST(Generator, UnknownLevelsAndPlacesGiveNothing) {
  solver::StageWorld world;
  // Levels run from 1 to 10 and slots from 0 to 9; these three calls each step just outside one
  // end.
  EXPECT_EQ(GenerateStage(world, 0, 0, 1u, 10), nullptr);
  EXPECT_EQ(GenerateStage(world, 11, 0, 1u, 10), nullptr);
  EXPECT_EQ(GenerateStage(world, 1, 10, 1u, 10), nullptr);
}

TEST(Generator, GenerateWritesStageFilesThatVerify) {
  engine::LogCapture quiet;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("glintmaze-generate-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  solver::GenerateOptions options;
  options.level = 1;
  options.count = 3;
  options.seed = 3;
  options.outDir = dir;
  std::ostringstream out;
  // The output is kept for later: each written file must be named in it.
  ASSERT_TRUE(solver::RunGenerate(options, out)) << out.str();
  solver::StageWorld world;
  for (int k = 1; k <= 3; ++k) {
    const auto file = dir / "lv1" / ("stage_0" + std::to_string(k) + ".asset");
    SCOPED_TRACE(file.string());
    const auto stage = StageLoader::LoadFromFile(file);
    ASSERT_NE(stage, nullptr);
    // File numbers start at 1 and slots at 0, so stage_01 is verified as slot 0.
    EXPECT_TRUE(solver::VerifyStage(world, stage, 0, k - 1).ok());
    EXPECT_NE(out.str().find(file.string()), std::string::npos);
  }
  std::filesystem::remove_all(dir);
}

// `rebuild --level N --stage S` makes that one place anew: its save key and
// file stay, every other stage of the table is left as it was, and the new
// stage passes the verifier.
TEST(Generator, RebuildingOnePlaceKeepsItsKeyAndTouchesNothingElse) {
  engine::LogCapture quiet;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("glintmaze-rebuild-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The rebuild writes into the table it is given, so it works on a copy and the real assets stay
  // untouched.
  std::filesystem::copy(Veltrane::AssetsDirectory(), dir, std::filesystem::copy_options::recursive);
  const auto before = StageLoader::LoadTable(dir);
  ASSERT_NE(before, nullptr);
  solver::GenerateOptions options;
  // Both options count from 1, so this picks the place found at `level[0].stageData[0]` below.
  options.level = 1;
  options.stage = 1;
  options.seed = 9;
  std::ostringstream out;
  ASSERT_TRUE(solver::RebuildLevel(dir, options, out)) << out.str();
  const auto after = StageLoader::LoadTable(dir);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->level.size(), before->level.size());
  for (size_t l = 0; l < before->level.size(); ++l) {
    for (size_t s = 0; s < before->level[l].stageData.size(); ++s) {
      const auto& was = before->level[l].stageData[s];
      const auto& now = after->level[l].stageData[s];
      // Holds for the rebuilt place too: its layout must change while its key may not.
      EXPECT_EQ(now->saveKey, was->saveKey);
      if (l == 0 && s == 0)
        EXPECT_NE(solver::LayoutText(*now), solver::LayoutText(*was)) << "the place was made anew";
      else
        EXPECT_EQ(solver::LayoutText(*now), solver::LayoutText(*was)) << "level " << l + 1 << " stage " << s + 1;
    }
  }
  solver::StageWorld world;
  EXPECT_TRUE(solver::VerifyStage(world, after->level[0].stageData[0], 0, 0).ok());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace solver_test
