// The game's command line: what a player, a test or a bug reporter can ask
// of one run. ParseCommandLine only reads the arguments; main applies them,
// so the parser can be tested without starting anything.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::optional<int> frames;
  int width = 720;
  int height = 1280;
  bool windowSizeGiven = false;  // --window: kept as asked, not fitted to the display
  bool fullscreen = false;
  std::string dataDir;  // empty: the platform's own choice
  std::string scriptPath;
  std::string screenshotPath;
  int benchmarkFrames = 0;
  int level = -1;  // zero-based, with `stage`; -1: the game's own choice
  int stage = -1;
  // --autoplay: the stage to play through by itself, zero-based; -1: none.
  int autoplayLevel = -1;
  int autoplayStage = -1;
  // --seed: the random generator's seed; otherwise see LaunchSeed.
  std::optional<uint32_t> seed;
  // Copied into Veltrane::Launch() before the first scene.
  bool debug = false;
  bool showFps = false;
  bool adsEnabled = true;
  bool verbose = false;
};

struct CommandLine {
  enum class Action { Run, Help, Version, Fail };
  Action action = Action::Run;
  Options options;
  std::string error;  // with Fail: one line, without the program name or newline
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// The seed the random generator starts from: the one asked for with --seed;
// a fixed one for runs that must repeat (headless, scripted, screenshot,
// benchmark and autoplay runs); otherwise `fresh`, new at every launch, so
// the colour order and the confetti differ from one game to the next.
inline constexpr uint32_t kFixedSeed = 5489u;
uint32_t LaunchSeed(const Options& options, uint32_t fresh);

// "glintmaze X.Y.Z".
std::string VersionLine();
// Every option with its value and what it does, then the script format.
void PrintUsage(std::FILE* out);

}  // namespace app
