/*
 * Runs one stage, or a whole table of stages, through the solver's checks and turns the findings
 * into report lines. VerifyStage gathers failure texts in a StageReport, and an empty list means
 * the stage passed. VerifyTable calls it stage by stage on one shared StageWorld, adds what shows
 * only when stages are compared, and prints the stage lines once the last one is done.
 * PrintSolution takes its own shorter way: load, solve, then replay the taps. In both paths the
 * world must have loaded a stage before a StageSolver is made on it.
 */
#include "solver/verify.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/stage/stage_io.h"
#include "solver/game_clear.h"
#include "solver/stage_checks.h"
#include "solver/stage_world.h"
#include "solver/view_checks.h"

namespace solver {

namespace {

// The failure text in VerifyStage spells out 15 by hand, so a change here needs the same change
// there.
constexpr size_t kSaveKeyLength = 15;

// Plain range tests keep the answer independent of the locale, and a negative char simply fails
// both.
bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += "; ";
    out += p;
  }
  return out;
}

// Turns zero-based indices into the one-based form people read: Place(0, 4) gives "1-5".
std::string Place(int level, int stage) { return std::to_string(level + 1) + "-" + std::to_string(stage + 1); }

}  // namespace

// Returns early only where the later steps would have nothing to work on: a null stage, a failed
// build or a solver error. Other failures pile up, so one report can hold several.
StageReport VerifyStage(StageWorld& world, const std::shared_ptr<Veltrane::StageData>& stage, int level,
                        int stageIndex) {
  StageReport report;
  report.level = level;
  report.stage = stageIndex;
  if (!stage) {
    report.failures.emplace_back("does not load");
    return report;
  }
  report.key = stage->saveKey;
  if (report.key.size() != kSaveKeyLength || !std::all_of(report.key.begin(), report.key.end(), IsKeyChar))
    report.failures.emplace_back("save key is not 15 lower-case letters and digits");

  // The problems are copied before the result is tested, so a stage that does build can still fail
  // for what was complained of on the way.
  report.built = world.Load(stage, level, stageIndex);
  for (const std::string& p : world.problems()) report.failures.push_back("while building: " + p);
  if (!report.built) return report;

  StageSolver solver(world);
  if (!solver.error().empty()) {
    report.failures.push_back(solver.error());
    return report;
  }
  if (solver.targets().empty()) report.failures.emplace_back("no targets");
  if (solver.launchers().empty()) report.failures.emplace_back("no launchers");

  report.solution = solver.Solve();
  const Solution& s = report.solution;
  // At most one of these verdicts is given. An unfinished search proves nothing about the states
  // it did not reach, so it has to be ruled out before "not solvable" may be said.
  if (s.solvedInitially)
    report.failures.emplace_back("solved as placed");
  else if (!s.searchComplete)
    report.failures.push_back("search stopped after " + std::to_string(s.statesSearched) + " states");
  else if (!s.solvable)
    report.failures.emplace_back("not solvable");

  // The tap check, the design figures and the played clear all need a tap sequence, so they share
  // this condition. The remaining view checks run whether or not a solution was found.
  if (s.solvable && !s.solvedInitially)
    for (const std::string& p : CheckTappable(world, solver, StageSolver::TapOrder(s))) report.failures.push_back(p);
  for (const std::string& p : CheckInView(world, solver)) report.failures.push_back(p);
  for (const std::string& p : CheckOverlaps(world, solver)) report.failures.push_back(p);
  if (s.solvable && !s.solvedInitially) MeasureDesign(world, solver, *stage, level, stageIndex, report.design, report.failures);
  for (const std::string& p : CheckStartView(world, solver)) report.failures.push_back(p);
  // Last, since it builds the stage afresh: the solution tapped in the game
  // itself must bring up the clear.
  if (s.solvable && !s.solvedInitially) {
    const GameClearResult clear = CheckGameClear(world, stage, CarrierTaps(solver, s), level, stageIndex);
    if (!clear.cleared) report.failures.push_back("the game does not clear it when its solution is tapped: " + clear.why);
  }
  return report;
}

// A failing stage counts once however many texts it holds, while table failures count one by one:
// 2 table failures and 3 failing stages give 5.
int TableReport::failed() const {
  int n = static_cast<int>(tableFailures.size());
  for (const StageReport& r : stages) n += r.ok() ? 0 : 1;
  return n;
}

// The strict comparison lets the earlier stage win a tie. With no stages the answer is null, which
// the caller has to test.
const StageReport* TableReport::largestSearch() const {
  const StageReport* best = nullptr;
  for (const StageReport& r : stages)
    if (!best || r.solution.statesSearched > best->solution.statesSearched) best = &r;
  return best;
}

// A missing key or solution is written as "-" so the fields before the optional difficulty keep
// their positions.
std::string FormatReportLine(const StageReport& r) {
  std::ostringstream line;
  line << Place(r.level, r.stage) << ' ' << (r.key.empty() ? "-" : r.key) << ' ';
  if (r.solution.solvable && !r.solution.solvedInitially)
    line << r.solution.length;
  else
    line << '-';
  if (r.design.measured) {
    char figure[32];
    std::snprintf(figure, sizeof figure, " difficulty %.1f", r.design.difficulty);
    line << figure;
  }
  if (r.ok())
    line << " OK";
  else
    line << " FAIL: " << Join(r.failures);
  return line.str();
}

// Works on a copy, so the caller's stage keeps its key and path. With both cleared, stages that
// differ only in those give equal texts, which VerifyTable relies on when it uses the text as a
// map key.
std::string LayoutText(const Veltrane::StageData& stage) {
  Veltrane::StageData copy = stage;
  copy.saveKey.clear();
  copy.resourcePath.clear();
  return Veltrane::StageLoader::SaveToString(copy, "layout").value_or("");
}

TableReport VerifyTable(const Veltrane::StageTable& table, std::ostream* out,
                        const std::vector<std::string>& loadErrors) {
  TableReport report;
  report.tableFailures = loadErrors;
  if (out)
    for (const std::string& e : loadErrors) *out << "table FAIL: " << e << '\n';
  const auto started = std::chrono::steady_clock::now();
  StageWorld world;
  std::map<std::string, std::string> keys;     // key -> place
  std::map<std::string, std::string> layouts;  // layout -> place
  for (size_t l = 0; l < table.level.size(); ++l) {
    const auto& stages = table.level[l].stageData;
    for (size_t s = 0; s < stages.size(); ++s) {
      const int level = static_cast<int>(l);
      const int index = static_cast<int>(s);
      StageReport r = VerifyStage(world, stages[s], level, index);
      // A null stage has already failed in VerifyStage and has no key or layout to compare.
      if (stages[s]) {
        const std::string place = Place(level, index);
        // emplace leaves an existing entry alone, so the map keeps the first place. If 1-1, 1-3
        // and 2-1 share a key, the last two each name 1-1, and 1-1 itself gets no failure.
        if (auto [it, fresh] = keys.emplace(stages[s]->saveKey, place); !fresh)
          r.failures.push_back("save key also used by " + it->second);
        if (auto [it, fresh] = layouts.emplace(LayoutText(*stages[s]), place); !fresh)
          r.failures.push_back("same layout as " + it->second);
      }
      report.stages.push_back(std::move(r));
    }
  }
  // Needs the reports of the whole table, so it follows the loop, and it precedes the printing so
  // that its findings show in the output and the count.
  CheckTableDesign(report.stages, report.tableFailures);
  if (out) {
    for (const StageReport& r : report.stages) *out << FormatReportLine(r) << '\n';
    // The load errors sit at the front of tableFailures and were printed at the start. With 2 of
    // them, this begins at index 2.
    for (size_t i = loadErrors.size(); i < report.tableFailures.size(); ++i)
      *out << "table FAIL: " << report.tableFailures[i] << '\n';
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (const StageReport* big = report.largestSearch())
      *out << "largest search: " << big->solution.statesSearched << " of " << big->solution.stateSpace
           << " states (" << Place(big->level, big->stage) << "); " << seconds << " s\n";
    const StageReport* widest = nullptr;
    for (const StageReport& r : report.stages)
      if (!widest || r.design.states > widest->design.states) widest = &r;
    if (widest && widest->design.measured)
      *out << "largest state space traced for the design rules: " << widest->design.states << " states ("
           << Place(widest->level, widest->stage) << ")\n";
    *out << report.stages.size() << " stages verified, " << report.failed() << " failed\n";
  }
  return report;
}

TableReport VerifyTable(const std::filesystem::path& assetsDir, std::ostream* out) {
  std::vector<std::string> errors;
  std::shared_ptr<Veltrane::StageTable> table;
  {
    // The capture lasts only for this block, so the texts are copied out before it ends. They
    // become table failures in the other overload.
    engine::LogCapture log;
    table = Veltrane::StageLoader::LoadTable(assetsDir);
    for (const auto& line : log.lines())
      if (line.level != engine::LogLevel::Info) errors.push_back(line.text);
  }
  return VerifyTable(*table, out, errors);
}

bool PrintSolution(const std::filesystem::path& assetsDir, int level, int stage, std::ostream& out) {
  std::shared_ptr<Veltrane::StageTable> table;
  {
    engine::LogCapture log;
    table = Veltrane::StageLoader::LoadTable(assetsDir);
  }
  // Has to come before the indexing below, which does no bounds check of its own.
  if (!table->ExistStageData(level, stage)) {
    out << "no stage " << Place(level, stage) << " in the table\n";
    return false;
  }
  StageWorld world;
  const auto data = table->level[static_cast<size_t>(level)].stageData[static_cast<size_t>(stage)];
  if (!world.Load(data, level, stage)) {
    out << "stage " << Place(level, stage) << " does not build: " << Join(world.problems()) << '\n';
    return false;
  }
  StageSolver solver(world);
  if (!solver.error().empty()) {
    out << "stage " << Place(level, stage) << ": " << solver.error() << '\n';
    return false;
  }
  const Solution s = solver.Solve();
  if (!s.solvable) {
    out << "stage " << Place(level, stage) << " has no solution" << (s.searchComplete ? "" : " within the search limit")
        << '\n';
    return false;
  }
  out << "stage " << Place(level, stage) << ' ' << data->saveKey << '\n';
  // Played out tap by tap, so each position is where the object is when
  // the player taps it.
  std::vector<int> steps(solver.carriers().size(), 0);
  int n = 0;
  for (int c : StageSolver::TapOrder(s)) {
    const CarrierInfo& info = solver.carriers()[static_cast<size_t>(c)];
    // The state is set before the tap is described and the tap counted afterwards. For taps on
    // carriers 0, 1, 0 the states shown are {0,0}, {1,0} and {1,1}.
    solver.SetState(steps);
    out << "tap " << ++n << ": " << Describe(*info.tapObject) << ", on " << KindName(info.kind) << ' ' << info.index
        << '\n';
    ++steps[static_cast<size_t>(c)];
  }
  out << "length " << s.length << '\n';
  return true;
}

}  // namespace solver
