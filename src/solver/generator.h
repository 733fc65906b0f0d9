// Proposes stages for a level. Each level has ten recipes, one per stage
// place, that say which ideas a stage uses (how many beams, which carriers,
// blocks, through-blocks, mirrors that turn beams up or down, targets or
// launchers on carriers) and how many taps its shortest solution may take.
// A candidate is built backwards: first the solved layout, beams laid on
// the two-unit grid from launchers over mirrors to targets, then every
// carrier stepped back from its solved pose by a few taps, then decoys
// around the beams; the camera is set to the nearest distance class that
// shows it all. Each candidate is verified as the stage table is, and only
// those that pass, with a shortest solution in the recipe's range, are
// kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "game/stage/stage_data.h"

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
  int attempts = 4000;
};

// How many recipes each level has: one per stage place.
inline constexpr int kRecipesPerLevel = 10;

// One verified candidate for recipe `slot` (0-based) of `level` (1-based),
// or null when none passed within `attempts` tries. `report`, when given,
// receives the candidate's verification.
std::shared_ptr<Veltrane::StageData> GenerateStage(StageWorld& world, int level, int slot, uint32_t seed,
                                                   int attempts, StageReport* report = nullptr);

// What a recipe is about, for the designer reading the output.
std::string RecipeIdea(int level, int slot);

// `generate`: `count` candidates for the level, cycling through its
// recipes, written as DIR/lvN/stage_XX.asset (with --stage S: candidates
// for place S only, DIR/lvN/stage_SS.asset, or stage_SS_K.asset when
// several are asked for), one line printed per candidate. Answers whether
// every candidate was found.
bool RunGenerate(const GenerateOptions& options, std::ostream& out);

}  // namespace solver
