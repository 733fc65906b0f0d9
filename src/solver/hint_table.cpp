/*
 * Turns each stage into a record of its solved carrier states and the fewest taps that reach one.
 * One StageWorld is reused for the whole walk: BuildHintEntry loads a stage into it, has a
 * StageSolver trace the state space and copies out what it found. A stage that fails reports its
 * reason through ok and why, and the walk goes on with the next.
 */
#include "solver/hint_table.h"

#include <algorithm>
#include <ostream>

#include "solver/stage_solver.h"
#include "solver/stage_world.h"

namespace solver {

namespace {
// The largest state space a stage may have for its whole space to be
// traced; the shipped stages stay far below it.
constexpr uint64_t kMaxHintStates = 1'000'000;
}  // namespace

std::filesystem::path HintTablePath(const std::filesystem::path& assetsDir) {
  return assetsDir / "Resources" / "Stage" / "StageHints.json";
}

Veltrane::StageHintEntry BuildHintEntry(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage,
                                        int level, int stageIndex, bool& ok, std::string& why) {
  Veltrane::StageHintEntry entry;
  entry.level = level;
  entry.stage = stageIndex;
  ok = false;
  if (!stage) {
    why = "does not load";
    return entry;
  }
  entry.key = stage->saveKey;
  if (!world.Load(stage, level, stageIndex)) {
    why = "does not build";
    return entry;
  }
  StageSolver solver(world);
  if (!solver.error().empty()) {
    why = solver.error();
    return entry;
  }
  for (const CarrierInfo& c : solver.carriers()) {
    entry.carriers.push_back(c.index);
    entry.periods.push_back(c.period);
  }
  bool complete = false;
  const auto solved = solver.SolvedStates(kMaxHintStates, complete);
  // A cut-off search may have missed the cheapest solved state, so a par taken from it could be
  // too high.
  if (!complete) {
    why = "too many states";
    return entry;
  }
  int par = -1;
  // A state holds one step count per carrier, so its sum is the taps it costs: {1, 0, 2} costs 3.
  // With no solved state par stays -1, and the entry still counts as ok.
  for (const auto& s : solved) {
    int taps = 0;
    for (int step : s) taps += step;
    if (par < 0 || taps < par) par = taps;
    entry.solved.emplace_back(s.begin(), s.end());
  }
  entry.par = par;
  ok = true;
  return entry;
}

bool BuildHintTable(const Veltrane::StageTable& table, Veltrane::StageHints& hints, std::ostream* out) {
  StageWorld world;
  bool allOk = true;
  for (size_t l = 0; l < table.level.size(); ++l) {
    for (size_t s = 0; s < table.level[l].stageData.size(); ++s) {
      bool ok = false;
      std::string why;
      Veltrane::StageHintEntry e = BuildHintEntry(world, table.level[l].stageData[s], static_cast<int>(l),
                                                  static_cast<int>(s), ok, why);
      const std::string place = std::to_string(l + 1) + "-" + std::to_string(s + 1);
      if (!ok) {
        allOk = false;
        if (out) *out << place << " FAIL: " << why << '\n';
        continue;
      }
      if (out) {
        // Periods 4 and 4 give 16 states; without carriers the product stays 1.
        uint64_t space = 1;
        for (int p : e.periods) space *= static_cast<uint64_t>(p);
        *out << place << " par " << e.par << ", " << e.solved.size() << " solved of " << space << " states\n";
      }
      hints.Add(std::move(e));
    }
  }
  return allOk;
}

}  // namespace solver
