#include "solver/stage_docs.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "game/stage/json_document.h"
#include "solver/design_rules.h"
#include "solver/generator.h"
#include "solver/verify.h"

namespace solver {

namespace {

std::string Figure(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", d);
  return buf;
}

std::string Shapes(const StageReport& r) {
  std::string out;
  for (const std::string& s : r.design.shapes) out += (out.empty() ? "" : "; ") + s;
  return out.empty() ? "-" : out;
}

}  // namespace

void WriteStageDocs(const TableReport& report, std::ostream& out) {
  out << "# The stages\n\n"
         "Written by `glintmaze-stages docs` from the stage table; do not edit by hand.\n\n"
         "Each level teaches one idea: its first stage shows the idea alone, the next ones combine it with\n"
         "the ideas of earlier levels, and its last stage is a twist on it. *Par* is the fewest taps that\n"
         "clear the stage; the *shape* is how many taps each kind of carrier takes in a shortest solution;\n"
         "*difficulty* is the expected number of taps of the beam follower, a player who turns one carrier\n"
         "until a beam bends once more or a target more is lit, chosen at random among the carriers that can,\n"
         "and taps any carrier at random when none can (see the stage tools in the README).\n";
  std::map<int, std::vector<const StageReport*>> levels;
  for (const StageReport& r : report.stages) levels[r.level].push_back(&r);
  for (const auto& [level, stages] : levels) {
    out << "\n## Level " << level + 1 << ": " << LevelIdea(level) << "\n\n";
    if (!stages.empty())
      out << "Opens with " << level + 1 << "-1, " << RecipeIdea(level + 1, 0) << "; ends on the twist of "
          << level + 1 << "-" << stages.size() << ", " << RecipeIdea(level + 1, static_cast<int>(stages.size()) - 1)
          << ".\n\n";
    out << "| Stage | What it adds | Par | Shape | Difficulty | Beams | States |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const StageReport* r : stages) {
      out << "| " << r->level + 1 << "-" << r->stage + 1 << " | " << RecipeIdea(r->level + 1, r->stage) << " | "
          << (r->solution.solvable ? std::to_string(r->solution.length) : "-") << " | " << Shapes(*r) << " | "
          << (r->design.measured ? Figure(r->design.difficulty) : "-") << " | " << r->design.beams << " | "
          << r->design.states << " |\n";
    }
  }
  if (report.failed() > 0)
    out << "\n" << report.failed() << " stages do not yet pass `glintmaze-stages verify`.\n";
}

bool WriteStageDocsFile(const std::filesystem::path& assetsDir, const std::filesystem::path& file, std::ostream& err) {
  const TableReport report = VerifyTable(assetsDir, nullptr);
  std::ostringstream text;
  WriteStageDocs(report, text);
  std::string why;
  if (!Veltrane::json_io::WriteTextFile(file, text.str(), why)) {
    err << file.string() << ": " << why << '\n';
    return false;
  }
  return true;
}

}  // namespace solver
