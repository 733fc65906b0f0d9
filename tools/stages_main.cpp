// glintmaze-stages: the designers' command line for the stage table.
//   glintmaze-stages verify [--assets DIR]
//   glintmaze-stages solve LEVEL-STAGE [--assets DIR]
//   glintmaze-stages generate --level N --count K [--stage S] [--seed S] [--out DIR]
//   glintmaze-stages par [--assets DIR] [--check]
//   glintmaze-stages rebuild --level N [--seed S] [--assets DIR]
//   glintmaze-stages docs [--assets DIR] [--out FILE]
// Levels and stages are counted from 1 here, as the player sees them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"
#include "solver/generator.h"
#include "solver/hint_table.h"
#include "solver/stage_docs.h"
#include "solver/verify.h"

namespace {

int Usage() {
  std::cerr << "usage:\n"
               "  glintmaze-stages verify [--assets DIR]\n"
               "  glintmaze-stages solve LEVEL-STAGE [--assets DIR]\n"
               "  glintmaze-stages generate --level N --count K [--stage S] [--seed S] [--attempts A] [--out DIR]\n"
               "  glintmaze-stages par [--assets DIR] [--check]\n"
               "  glintmaze-stages rebuild --level N [--seed S] [--attempts A] [--assets DIR]\n"
               "  glintmaze-stages docs [--assets DIR] [--out FILE]\n";
  return 2;
}

std::optional<long> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0') return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  std::filesystem::path assets = Veltrane::AssetsDirectory();
  std::filesystem::path outDir = "generated-stages";
  std::optional<long> level, count, seed, stage, attempts;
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
    } else if (a == "--out") {
      auto v = value();
      if (!v) return Usage();
      outDir = *v;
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

  if (command == "verify") {
    if (!positional.empty()) return Usage();
    const solver::TableReport report = solver::VerifyTable(assets, &std::cout);
    return report.failed() == 0 && !report.stages.empty() ? 0 : 1;
  }
  if (command == "solve") {
    int l = 0, s = 0;
    if (positional.size() != 1 || std::sscanf(positional[0].c_str(), "%d-%d", &l, &s) != 2) return Usage();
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
  if (command == "docs") {
    // The stage guide, from the table as it verifies now.
    if (!positional.empty()) return Usage();
    const std::filesystem::path file = outDir == "generated-stages" ? std::filesystem::path("docs/stages.md") : outDir;
    return solver::WriteStageDocsFile(assets, file, std::cerr) ? 0 : 1;
  }
  if (command == "rebuild") {
    // New stages for one level of the table, keeping its save keys.
    if (!level || *level < 1 || *level > 10 || !positional.empty()) return Usage();
    solver::GenerateOptions options;
    options.level = static_cast<int>(*level);
    options.seed = static_cast<uint32_t>(seed.value_or(1));
    if (attempts) options.attempts = static_cast<int>(std::max(1L, *attempts));
    return solver::RebuildLevel(assets, options, std::cout) ? 0 : 1;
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
