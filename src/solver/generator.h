// Proposes stages for a level. Each level has ten recipes, one per stage
// place: which pieces the board holds (launchers, targets, fixed mirrors,
// blocks, glass, and the carriers with what they carry) and how many taps
// its shortest solution may take. A candidate is a compact board: the
// pieces dropped on the two-unit grid close to one another, mostly in line
// with a piece already placed so that beams meet them, the carriers at
// random steps. Each candidate goes through the verifier, design rules
// included, exactly as a designer's hand-made stage does; the generator
// keeps the ones that pass and counts, rule by rule, why it turned the
// others down.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/stage/stage_data.h"
#include "solver/design_rules.h"

namespace solver {

class StageWorld;
struct StageReport;

struct GenerateOptions {
  int level = 1;  // 1-based
  int count = 1;
  uint32_t seed = 1;
  std::filesystem::path outDir = "generated-stages";
  // 1-based: only candidates for that stage place (its recipe); 0: cycle
  // through the level's places.
  int stage = 0;
  // Tries per stage before giving up on it.
  int attempts = 20000;
};

// How many recipes each level has: one per stage place.
inline constexpr int kRecipesPerLevel = 10;

// Why candidates were turned down: the first broken rule of each.
struct Rejections {
  int tried = 0;
  std::map<std::string, int> byRule;
  void Add(const std::string& rule) { ++byRule[rule]; }
  // "412 tried: 300 not solvable, 80 no wrong turn, ..."
  std::string Summary() const;
};

// The rule a verifier message belongs to, in a few words.
std::string RuleOf(const std::string& failure);

// What the rest of the table asks of a candidate: no earlier layout inside
// it and no solution shape another stage of its level has.
struct TableContext {
  std::vector<std::vector<LayoutAtom>> earlierLayouts;
  std::set<std::string> levelShapes;
};

// One candidate for recipe `slot` (0-based) of `level` (1-based) that passes
// the verifier, or null when none did within `attempts` tries. `report`
// receives the candidate's verification, `why` the reasons for the others.
std::shared_ptr<Veltrane::StageData> GenerateStage(StageWorld& world, int level, int slot, uint32_t seed,
                                                   int attempts, StageReport* report = nullptr,
                                                   Rejections* why = nullptr, const TableContext* context = nullptr);

// What a recipe is about, for the designer reading the output.
std::string RecipeIdea(int level, int slot);
// The idea of the recipe of `level` (1-based) whose pieces `stage` has, or
// empty for a stage no recipe of the level describes (a hand-made one).
// Rebuilt levels put their middle stages in order of difficulty, so a
// place does not tell its recipe.
std::string IdeaOf(int level, const Veltrane::StageData& stage);

// `generate`: `count` candidates for the level, cycling through its
// recipes, written as DIR/lvN/stage_XX.asset (with --stage S: candidates
// for place S only, DIR/lvN/stage_SS.asset, or stage_SS_K.asset when
// several are asked for), one line printed per candidate with the reasons
// the others were turned down. Answers whether every candidate was found.
bool RunGenerate(const GenerateOptions& options, std::ostream& out);

// `rebuild`: new stages for every place of level `options.level` of the
// table below `assetsDir`, each passing the verifier against the stages
// before it and its level's others, ordered along the rising curve and
// written over the level's stage files with the save keys they had.
// Answers whether all ten were found (nothing is written otherwise). With
// `options.stage` (1-based) only that place is made anew, fitted between
// the stages round it (its level's curve and the level medians still
// rising), and only its file is written.
bool RebuildLevel(const std::filesystem::path& assetsDir, const GenerateOptions& options, std::ostream& out);

}  // namespace solver
