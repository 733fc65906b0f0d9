// The stage table's checks, as `glintmaze-stages verify` runs them, and the
// printed shortest solution of `glintmaze-stages solve`. For every stage of
// the table: it loads and builds without a complaint, it is not solved as
// placed, it is solvable (with the length of its shortest tap sequence),
// every object shows inside the view of its starting camera on a 9:16
// screen, no two objects overlap, the starting view frames the arrangement
// on portrait and landscape screens with a finger-sized tap area on every
// carrier and no two objects crowding one spot (view_checks.h), its save
// key is 15 lower-case letters or digits and unique, no other stage has
// the same layout, and the game itself clears it when its shortest solution
// is tapped as a player would (game_clear.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/stage_data.h"
#include "solver/design_rules.h"
#include "solver/stage_solver.h"

namespace solver {

class StageWorld;

struct StageReport {
  int level = 0;  // zero-based
  int stage = 0;  // zero-based
  std::string key;
  bool built = false;
  Solution solution;
  DesignMeasure design;
  std::vector<std::string> failures;
  bool ok() const { return failures.empty(); }
};

// Everything checked about one stage on its own (key uniqueness and
// likeness to other stages need the table: VerifyTable adds them).
StageReport VerifyStage(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage, int level,
                        int stageIndex);

struct TableReport {
  std::vector<StageReport> stages;
  // Problems of the table itself (files that did not load).
  std::vector<std::string> tableFailures;
  int failed() const;
  // The stage whose search traced the most states.
  const StageReport* largestSearch() const;
};

// Loads the table below `assetsDir` and verifies every stage; with `out`,
// prints one line per stage as it goes, then the summary:
//   "1-1 p6t2w9c4h7n1z5e 2 difficulty 1.5 OK"
//   "1-2 kj3... - FAIL: solved as placed; ..."
//   "N stages verified, M failed"
// Every stage is checked on its own and then against the others (the
// design rules across the table) before its line is printed.
TableReport VerifyTable(const std::filesystem::path& assetsDir, std::ostream* out);
TableReport VerifyTable(const Veltrane::StageTable& table, std::ostream* out,
                        const std::vector<std::string>& loadErrors = {});

// One line of the verify output.
std::string FormatReportLine(const StageReport& report);

// A canonical text of a stage's layout (everything but its save key), for
// telling stages apart.
std::string LayoutText(const Veltrane::StageData& stage);

// `solve`: prints the shortest tap sequence of the stage at (level, stage),
// zero-based, one tap per line ("tap 1: REFLECTOR at (0, 0, -2), on
// ROTATE_CONTAINER 0"), then "length N". Answers false, with a message,
// when there is no such stage or it cannot be solved.
bool PrintSolution(const std::filesystem::path& assetsDir, int level, int stage, std::ostream& out);

}  // namespace solver
