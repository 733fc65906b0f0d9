#include "solver/stage_docs.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"
#include "solver/design_rules.h"
#include "solver/generator.h"
#include "solver/stage_checks.h"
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

const char* ChildName(Veltrane::OBJECT_KIND k) {
  switch (k) {
    case Veltrane::REFLECTOR: return "mirror";
    case Veltrane::LASER_LAUNCHER: return "launcher";
    case Veltrane::FOCUS: return "target";
    case Veltrane::BLOCK: return "block";
    case Veltrane::THROUGH_BLOCK: return "glass";
    default: return "piece";
  }
}

std::string Count(size_t n, const std::string& one, const std::string& many) {
  if (n == 0) return "";
  return n == 1 ? "1 " + one : std::to_string(n) + " " + many;
}

}  // namespace

std::string DescribePieces(const Veltrane::StageData& stage) {
  std::vector<std::string> parts;
  auto add = [&](const std::string& p) {
    if (!p.empty()) parts.push_back(p);
  };
  add(Count(stage.laserLaunchers.size(), "launcher", "launchers"));
  add(Count(stage.focuses.size(), "target", "targets"));
  add(Count(stage.reflectors.size(), "fixed mirror", "fixed mirrors"));
  add(Count(stage.blocks.size(), "block", "blocks"));
  add(Count(stage.throughBlocks.size(), "glass block", "glass blocks"));
  std::map<std::string, size_t> carried;
  for (const auto& r : stage.rotateContainers) ++carried[std::string("turning ") + ChildName(r->childObjectKind)];
  for (const auto& m : stage.moveContainers) ++carried[std::string("sliding ") + ChildName(m->childObjectKind)];
  for (const auto& [what, n] : carried) add(Count(n, what, what + (what.back() == 's' ? "es" : "s")));
  for (const auto& t : stage.rotateTableContainers) {
    std::string kids;
    for (const auto& c : t->childObjectParams) {
      if (!c) continue;
      std::string side;
      if (c->positionDir == Veltrane::PlacementRotateTableContainer::TOP) side = " on top";
      if (c->positionDir == Veltrane::PlacementRotateTableContainer::BOTTOM) side = " below";
      kids += std::string(kids.empty() ? "" : ", ") + ChildName(c->childObjectKind) + side;
    }
    add("a turntable (" + kids + ")");
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

void WriteStageDocs(const Veltrane::StageTable& table, const TableReport& report, std::ostream& out) {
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
    // A stage's idea is that of the recipe whose pieces it has.
    auto idea = [&](const StageReport& r) {
      std::string text;
      if (table.ExistStageData(r.level, r.stage))
        if (const auto& data = table.level[static_cast<size_t>(r.level)].stageData[static_cast<size_t>(r.stage)])
          text = IdeaOf(r.level + 1, *data);
      return text.empty() ? std::string("-") : text;
    };
    if (!stages.empty())
      out << "Opens with " << level + 1 << "-1, " << idea(*stages.front()) << "; ends on the twist of " << level + 1
          << "-" << stages.size() << ", " << idea(*stages.back()) << ".\n\n";
    out << "| Stage | Idea | Pieces | Par | Shape | Difficulty | Beams | States |\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const StageReport* r : stages) {
      std::string pieces = "-";
      if (table.ExistStageData(r->level, r->stage))
        if (const auto& data = table.level[static_cast<size_t>(r->level)].stageData[static_cast<size_t>(r->stage)])
          pieces = DescribePieces(*data);
      out << "| " << r->level + 1 << "-" << r->stage + 1 << " | " << idea(*r) << " | "
          << pieces << " | "
          << (r->solution.solvable ? std::to_string(r->solution.length) : "-") << " | " << Shapes(*r) << " | "
          << (r->design.measured ? Figure(r->design.difficulty) : "-") << " | " << r->design.beams << " | "
          << r->design.states << " |\n";
    }
  }
  if (report.failed() > 0)
    out << "\n" << report.failed() << " stages do not yet pass `glintmaze-stages verify`.\n";
}

bool WriteStageDocsFile(const std::filesystem::path& assetsDir, const std::filesystem::path& file, std::ostream& err) {
  const std::shared_ptr<Veltrane::StageTable> table = LoadTableQuietly(assetsDir, err);
  if (!table) return false;
  const TableReport report = VerifyTable(*table, nullptr);
  std::ostringstream text;
  WriteStageDocs(*table, report, text);
  std::string why;
  if (!Veltrane::json_io::WriteTextFile(file, text.str(), why)) {
    err << file.string() << ": " << why << '\n';
    return false;
  }
  return true;
}

}  // namespace solver
