/*
 * Turns the program's arguments into a CommandLine and prints the matching help, with both driven
 * by one constexpr table of options. ParseCommandLine walks argv from left to right, looks each
 * name up with Find, and lets that row's `apply` check the value and store it in Options. The
 * first mistake ends the walk through Fail, which carries a one-line message in place of the
 * options. LaunchSeed runs on the finished Options to choose between a repeatable seed and a fresh
 * one. Nothing here keeps state between calls.
 */
#include "app/options.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#ifndef GLINTMAZE_VERSION
// Used only when the build does not define the macro itself; VersionLine then gives "glintmaze
// 0.0.0".
#define GLINTMAZE_VERSION "0.0.0"
#endif

namespace app {

namespace {

// Digits only: strtol would also take " 7", "+7" and "7 " from a typo.
bool ParseCount(std::string_view s, int& out, int max = 100000000) {
  // Nine digits make at most 999999999, which fits a 32-bit long, so the sum below cannot
  // overflow. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // `out` is written only past this point, so a refused number leaves the caller's variable as it
  // was.
  if (v > max) return false;
  out = static_cast<int>(v);
  return true;
}

// Splits at the first separator only: "1-2-3" gives "1" and "2-3", and the second part is refused
// for its '-'. `a` may already be written when `b` fails, so callers pass locals.
bool ParsePair(std::string_view s, char separator, int& a, int& b) {
  const size_t at = s.find(separator);
  return at != std::string_view::npos && ParseCount(s.substr(0, at), a) && ParseCount(s.substr(at + 1), b);
}

// LEVEL-STAGE counted from 1, stored zero-based.
bool ParseStage(std::string_view s, int& level, int& stage) {
  int l = 0, st = 0;
  // "3-12" becomes level 2, stage 11. A zero is refused because it would be stored as -1, the mark
  // for "not given". There is no upper check against the levels that exist.
  if (!ParsePair(s, '-', l, st) || l < 1 || st < 1) return false;
  level = l - 1;
  stage = st - 1;
  return true;
}

using Apply = bool (*)(Options&, std::string_view value);

// One row of the table. `value` decides how the parser treats the option: when set, an argument is
// required and `bad` must be set too, since it goes into the error message; when null, `apply`
// gets an empty view and its result is ignored.
struct OptionDef {
  const char* name;
  const char* value;  // nullptr: a flag without a value
  const char* help;   // lines after the first are indented under it
  const char* bad;    // what a bad value gets told
  Apply apply;
};

// One table for the parser and the help text, so neither can miss an option.
constexpr std::array kOptionDefs{
    OptionDef{"--headless", nullptr, "run without a window, a sound device or rumble", nullptr,
         [](Options& o, std::string_view) { return o.headless = true; }},
    OptionDef{"--frames", "N", "stop after N frames (headless: 120 unless a script runs)", "needs a whole number",
         [](Options& o, std::string_view v) {
           int n = 0;
           if (!ParseCount(v, n)) return false;
           o.frames = n;
           return true;
         }},
    OptionDef{"--data-dir", "DIR", "keep save data in DIR (it wins over GLINTMAZE_DATA_DIR)", "needs a directory",
         [](Options& o, std::string_view v) {
           // Stored before the check, which does no harm: a false return makes the parser drop
           // these options altogether.
           o.dataDir = v;
           return !v.empty();
         }},
    OptionDef{"--window", "WxH", "window size in pixels (default 720x1280; headless: the\nscreen size)",
         "needs WIDTHxHEIGHT in pixels",
         [](Options& o, std::string_view v) {
           int w = 0, h = 0;
           // Both sides must be 1 to 16384. The locals keep width and height unchanged unless the
           // whole pair is good.
           if (!ParsePair(v, 'x', w, h) || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
           o.width = w;
           o.height = h;
           // Lets a size typed as 720x1280 be told apart from the same default.
           o.windowSizeGiven = true;
           return true;
         }},
    OptionDef{"--fullscreen", nullptr, "start fullscreen (F11 or Alt+Enter toggles it)", nullptr,
         [](Options& o, std::string_view) { return o.fullscreen = true; }},
    OptionDef{"--stage", "L-S", "play stage S of level L (both from 1), open or not", "needs LEVEL-STAGE counted from 1",
         [](Options& o, std::string_view v) { return ParseStage(v, o.level, o.stage); }},
    OptionDef{"--autoplay", "L-S", "play stage S of level L by itself, from its solution", "needs LEVEL-STAGE counted from 1",
         [](Options& o, std::string_view v) { return ParseStage(v, o.autoplayLevel, o.autoplayStage); }},
    OptionDef{"--seed", "N", "start the random generator from N (0 to 999999999)", "needs a whole number",
         [](Options& o, std::string_view v) {
           int n = 0;
           // The raised limit admits every nine-digit number: 500000000 is a valid seed but too
           // large for --frames, which keeps the default limit.
           if (!ParseCount(v, n, 999999999)) return false;
           o.seed = static_cast<uint32_t>(n);
           return true;
         }},
    OptionDef{"--debug", nullptr, "offer the debug window in the menu", nullptr,
         [](Options& o, std::string_view) { return o.debug = true; }},
    OptionDef{"--fps", nullptr, "show the frame rate", nullptr,
         [](Options& o, std::string_view) { return o.showFps = true; }},
    OptionDef{"--no-ads", nullptr, "never request or show adverts", nullptr,
         [](Options& o, std::string_view) {
           o.adsEnabled = false;
           return true;
         }},
    OptionDef{"--verbose", nullptr, "also print information lines of the log", nullptr,
         [](Options& o, std::string_view) { return o.verbose = true; }},
    OptionDef{"--script", "FILE", "play a script of input, screenshots and quit (below)", "needs a file",
         [](Options& o, std::string_view v) {
           o.scriptPath = v;
           return !v.empty();
         }},
    OptionDef{"--screenshot", "PATH",
         "save a PNG of the last frame (with --frames N: after N\nframes; 120 when --frames is not given)",
         "needs a file path",
         [](Options& o, std::string_view v) {
           o.screenshotPath = v;
           return !v.empty();
         }},
    OptionDef{"--benchmark-frames", "N",
         "run N frames as fast as they go, then print the median\nand 99th percentile frame time (headless: engine only)",
         "needs a whole number above 0",
         [](Options& o, std::string_view v) { return ParseCount(v, o.benchmarkFrames) && o.benchmarkFrames > 0; }},
    OptionDef{"--version", nullptr, "print the version and stop", nullptr, [](Options&, std::string_view) { return true; }},
    OptionDef{"--help", nullptr, "show this help and stop", nullptr, [](Options&, std::string_view) { return true; }},
};

// The one short spelling, the one every program answers.
constexpr std::string_view kShortHelp = "-h";

// Names must match in full; no abbreviations. The pointer stays valid for the whole run because
// the table is static.
const OptionDef* Find(std::string_view name) {
  if (name == kShortHelp) name = "--help";
  for (const OptionDef& s : kOptionDefs)
    if (name == s.name) return &s;
  return nullptr;
}

// Starts from a new CommandLine, so options read before the mistake do not reach the caller.
CommandLine Fail(std::string error) {
  CommandLine c;
  c.action = CommandLine::Action::Fail;
  c.error = std::move(error);
  return c;
}

}  // namespace

// A repeated option overwrites the earlier one. An error still wins over --help: "--help --bogus"
// fails.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "--frames=10" reads like "--frames 10".
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". "-h=1" is not split
    // and ends up as an unknown option.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      // "--frames=" gives an empty value, not a missing one: `apply` refuses it and the next
      // argument is not taken in its place.
      inlineValue = arg.substr(eq + 1);
    }
    const OptionDef* def = Find(name);
    if (!def) {
      if (arg.rfind("-", 0) == 0) return Fail("unknown option '" + std::string(arg) + "' (see --help)");
      return Fail("unexpected argument '" + std::string(arg) + "' (see --help)");
    }
    if (!def->value) {
      // Flags refuse even an empty value, as in "--debug=".
      if (inlineValue) return Fail(std::string(name) + " takes no value (see --help)");
      // Asked together, help answers both questions.
      if (def->name == std::string_view("--help")) result.action = CommandLine::Action::Help;
      else if (name == "--version" && result.action != CommandLine::Action::Help)
        result.action = CommandLine::Action::Version;
      def->apply(result.options, {});
      continue;
    }
    // A following argument that starts with "--" is read as the next option, so such a value must
    // be attached with '='. A single dash is accepted: "--data-dir -x" takes "-x".
    std::string_view value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0) {
      // Moving `i` on keeps the value from being read again as an argument of its own.
      value = argv[++i];
    } else {
      return Fail(std::string(name) + " needs a value: " + def->name + " " + def->value + " (see --help)");
    }
    // "--frames ten" is told: --frames needs a whole number, got 'ten'.
    if (!def->apply(result.options, value))
      return Fail(std::string(name) + " " + def->bad + ", got '" + std::string(value) + "'");
  }
  if (result.action != CommandLine::Action::Run) return result;
  const Options& o = result.options;
  // Checked after the loop so the order of the two options does not matter. Naming the same stage
  // twice is allowed; -1 means not given.
  if (o.level >= 0 && o.autoplayLevel >= 0 && (o.level != o.autoplayLevel || o.stage != o.autoplayStage))
    return Fail("--stage and --autoplay name different stages");
  return result;
}

uint32_t LaunchSeed(const Options& o, uint32_t fresh) {
  // Tests whether a seed was given, not its value, so "--seed 0" counts.
  if (o.seed) return *o.seed;
  // --frames alone is not in this list: a windowed run with just a frame limit still gets `fresh`.
  const bool repeatable = o.headless || !o.scriptPath.empty() || !o.screenshotPath.empty() || o.benchmarkFrames > 0 ||
                          o.autoplayLevel >= 0;
  return repeatable ? kFixedSeed : fresh;
}

std::string VersionLine() { return std::string("glintmaze ") + GLINTMAZE_VERSION; }

void PrintUsage(std::FILE* out) {
  std::fputs("Usage: glintmaze [options]\n", out);
  constexpr int kColumn = 26;
  for (const OptionDef& s : kOptionDefs) {
    std::string left = std::string("  ") + (s.name == std::string_view("--help") ? "-h, " : "") + s.name;
    if (s.value) left += std::string(" ") + s.value;
    // Pads the left part to column 26, where the help starts: "  --frames N" is 12 characters and
    // gets 14 spaces. The `+ 1` keeps at least one space after a name too long for the column.
    left.resize(std::max<size_t>(left.size() + 1, kColumn), ' ');
    std::string line = left;
    for (const char* c = s.help; *c; ++c) {
      line += *c;
      // Indents continued help lines to the same column.
      if (*c == '\n') line += std::string(kColumn, ' ');
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
  // Unlike the list above, this text does not come from the table, so changes to the script
  // commands or the log path must be made here by hand.
  std::fputs(
      "\n"
      "An option's value may also follow it after '=', as in --frames=10.\n"
      "\n"
      "A script has one command a line ('#' starts a comment):\n"
      "  wait N           let N frames run\n"
      "  tap X Y          press at X Y, let one frame run, release\n"
      "  press X Y        put the pointer down at X Y\n"
      "  move X Y         move the pointer to X Y\n"
      "  release          lift the pointer\n"
      "  screenshot PATH  save the last drawn frame as a PNG\n"
      "  controls PATH    write the pressable controls and their rectangles\n"
      "  wait-for NAME N  wait until the object NAME shows, at most N frames\n"
      "  quit             end the run\n"
      "X Y are pixel column and row counted from the TOP-LEFT corner, as you read them\n"
      "off a screenshot. Commands run between frames; scripted, screenshot and benchmark\n"
      "runs step the game by a fixed 1/60 s a frame. Without 'quit' a window stays open\n"
      "once the script ends, and a headless run stops.\n"
      "\n"
      "The log goes to $XDG_STATE_HOME/glintmaze/glintmaze.log (by default\n"
      "~/.local/state/glintmaze/glintmaze.log); warnings and errors also go to stderr.\n",
      out);
}

}  // namespace app
