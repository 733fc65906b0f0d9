// glintmaze-stages: the designers' command line for the stage table.
//   glintmaze-stages verify [--assets DIR]
//   glintmaze-stages solve LEVEL-STAGE [--assets DIR]
//   glintmaze-stages generate --level N --count K [--stage S] [--seed S] [--out DIR]
//   glintmaze-stages par [--assets DIR] [--check]
//   glintmaze-stages view [--assets DIR]
//   glintmaze-stages frame [--assets DIR] [--check]
//   glintmaze-stages rebuild --level N [--stage S] [--seed S] [--attempts A] [--assets DIR]
//   glintmaze-stages docs [--assets DIR] [--out FILE]
//   glintmaze-stages --help
// Levels and stages are counted from 1 here, as the player sees them. The
// tools play stages through the game itself, which keeps save records; they
// go to --data-dir DIR or else to a scratch folder removed at exit, never to
// the player's own saves.
#include <stdlib.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/persistent_data.h"
#include "engine/ui/font.h"
#include "game/stage/assets_dir.h"
#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"
#include "solver/generator.h"
#include "solver/hint_table.h"
#include "solver/stage_docs.h"
#include "solver/start_camera.h"
#include "solver/verify.h"
#include "solver/view_checks.h"

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage:\n"
         "  glintmaze-stages verify [--assets DIR] [--data-dir DIR]\n"
         "  glintmaze-stages solve LEVEL-STAGE [--assets DIR] [--data-dir DIR]\n"
         "  glintmaze-stages generate --level N --count K [--stage S] [--seed S] [--attempts A] [--out DIR]\n"
         "  glintmaze-stages par [--assets DIR] [--check] [--data-dir DIR]\n"
         "  glintmaze-stages view [--assets DIR] [--data-dir DIR]\n"
         "  glintmaze-stages frame [--assets DIR] [--check] [--data-dir DIR]\n"
         "  glintmaze-stages rebuild --level N [--stage S] [--seed S] [--attempts A] [--assets DIR]\n"
         "  glintmaze-stages docs [--assets DIR] [--out FILE]\n"
         "  glintmaze-stages --help\n"
         "Save records of the stages played go to --data-dir, or else to a scratch\n"
         "folder removed at exit.\n";
}

int Usage() {
  PrintUsage(std::cerr);
  return 2;
}

// A whole decimal number that fits an int: no sign unless `allowMinus`, no
// spaces, nothing after it.
std::optional<long> Number(const std::string& text, bool allowMinus = true) {
  if (text.empty() || (!allowMinus && text[0] == '-')) return std::nullopt;
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// "L-S" counted from 1, both whole positive numbers.
bool ParsePlace(const std::string& text, int& level, int& stage) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  const auto l = Number(text.substr(0, dash), false), s = Number(text.substr(dash + 1), false);
  if (!l || !s || *l < 1 || *s < 1) return false;
  level = static_cast<int>(*l);
  stage = static_cast<int>(*s);
  return true;
}

// A folder of its own for the save records the tools' plays make.
class ScratchDataDir {
 public:
  ScratchDataDir() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "glintmaze-stages-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) m_path = tmpl;
  }
  ~ScratchDataDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      PrintUsage(std::cout);
      return 0;
    }
  }
  const std::string command = args[0];
  std::optional<std::string> dataDir;
  std::filesystem::path assets = Veltrane::AssetsDirectory();
  // Fonts come from the installed game's data, whatever --assets names.
  engine::ui::Fonts::SetAssetsDirectory(assets);
  std::filesystem::path outDir = "generated-stages";
  std::optional<long> level, count, seed, stage, attempts;
  bool outGiven = false;
  std::vector<std::string> positional;
  bool check = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--assets") {
      auto v = value();
      if (!v) return Usage();
      assets = *v;
    } else if (a == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return Usage();
      dataDir = *v;
    } else if (a == "--out") {
      auto v = value();
      if (!v) return Usage();
      outDir = *v;
      outGiven = true;
    } else if (a == "--level" || a == "--count" || a == "--seed" || a == "--stage" || a == "--attempts") {
      auto v = value();
      std::optional<long> n = v ? Number(*v) : std::nullopt;
      if (!n) return Usage();
      (a == "--level" ? level : a == "--count" ? count : a == "--seed" ? seed : a == "--stage" ? stage : attempts) = n;
    } else if (a == "--check") {
      check = true;
    } else {
      positional.push_back(a);
    }
  }
  // The game's own warnings go to stderr only when something is wrong
  // enough to be an error; the tools report the rest themselves.
  engine::Log::SetStderrLevel(engine::LogLevel::Error);

  std::optional<ScratchDataDir> scratch;
  if (!dataDir) {
    scratch.emplace();
    if (scratch->path().empty()) {
      std::cerr << "glintmaze-stages: cannot make a scratch folder for save records (use --data-dir)\n";
      return 2;
    }
    dataDir = scratch->path();
  }
  engine::PersistentData::SetDirectory(*dataDir);

  if (command == "verify") {
    if (!positional.empty()) return Usage();
    const solver::TableReport report = solver::VerifyTable(assets, &std::cout);
    return report.failed() == 0 && !report.stages.empty() ? 0 : 1;
  }
  if (command == "view") {
    if (!positional.empty()) return Usage();
    return solver::PrintViewFigures(assets, std::cout) ? 0 : 1;
  }
  if (command == "frame") {
    // Gives failing stages a starting camera that passes; --check only
    // prints what it would change.
    if (!positional.empty()) return Usage();
    return solver::FrameStages(assets, !check, std::cout) ? 0 : 1;
  }
  if (command == "solve") {
    int l = 0, s = 0;
    if (positional.size() != 1 || !ParsePlace(positional[0], l, s)) return Usage();
    return solver::PrintSolution(assets, l - 1, s - 1, std::cout) ? 0 : 1;
  }
  if (command == "generate") {
    if (!level || !count || !positional.empty()) return Usage();
    solver::GenerateOptions options;
    options.level = static_cast<int>(*level);
    options.count = static_cast<int>(*count);
    options.seed = static_cast<uint32_t>(seed.value_or(1));
    options.outDir = outDir;
    options.stage = static_cast<int>(stage.value_or(0));
    if (attempts) options.attempts = static_cast<int>(*attempts);
    if (options.attempts < 1 || options.level < 1 || options.level > 10 || options.count < 1 || options.stage < 0 ||
        options.stage > solver::kRecipesPerLevel)
      return Usage();
    return solver::RunGenerate(options, std::cout) ? 0 : 1;
  }
  if (command == "rebuild") {
    // New stages for one level of the table, keeping its save keys.
    if (!level || *level < 1 || *level > 10 || !positional.empty()) return Usage();
    solver::GenerateOptions options;
    options.level = static_cast<int>(*level);
    options.seed = static_cast<uint32_t>(seed.value_or(1));
    options.stage = static_cast<int>(stage.value_or(0));
    if (options.stage < 0 || options.stage > solver::kRecipesPerLevel) return Usage();
    if (attempts) options.attempts = static_cast<int>(*attempts < 1 ? 1 : *attempts);
    return solver::RebuildLevel(assets, options, std::cout) ? 0 : 1;
  }
  if (command == "docs") {
    // The stage guide, from the table as it verifies now.
    if (!positional.empty()) return Usage();
    const std::filesystem::path file = outGiven ? outDir : std::filesystem::path("docs/stages.md");
    return solver::WriteStageDocsFile(assets, file, std::cerr) ? 0 : 1;
  }
  if (command == "par") {
    // Writes the hint and par table; with --check only says whether the
    // committed one still matches the stage files.
    if (!positional.empty()) return Usage();
    const auto table = Veltrane::StageLoader::LoadTable(assets);
    if (!table) {
      std::cerr << "the stage table does not load\n";
      return 1;
    }
    Veltrane::StageHints hints;
    if (!solver::BuildHintTable(*table, hints, &std::cout)) return 1;
    const std::filesystem::path file = solver::HintTablePath(assets);
    const std::string text = hints.ToJson();
    std::string why;
    if (check) {
      std::string old;
      const bool same = Veltrane::json_io::ReadTextFile(file, old, why) && old == text;
      std::cout << file.string() << (same ? " is up to date\n" : " is out of date\n");
      return same ? 0 : 1;
    }
    if (!Veltrane::json_io::WriteTextFile(file, text, why)) {
      std::cerr << file.string() << ": " << why << '\n';
      return 1;
    }
    std::cout << "wrote " << file.string() << '\n';
    return 0;
  }
  return Usage();
}
