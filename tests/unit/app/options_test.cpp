/*
 * Checks the command-line parser, the help text, the version line and the choice of the random
 * seed, all through calls into app. One helper turns a list of words into an argument array and
 * parses it, and the other captures the printed help as a string. Several tests walk a table, so a
 * new option or message is covered by adding a row. The tests share no state and can run in any
 * order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Action = app::CommandLine::Action;

// Takes the list by value because it puts the program name in front. That insertion has to come
// before the pointers are collected, since it moves the strings they point into. The pointers last
// only until this returns, and argv has no closing null, so argc alone marks its end.
app::CommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "glintmaze");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The stream grows a malloc'd buffer, and buf and size are only dependable after a flush or close.
// So the stream is closed before the text is copied, and the buffer is freed after.
std::string Usage() {
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  app::PrintUsage(out);
  std::fclose(out);
  std::string text(buf, size);
  std::free(buf);
  return text;
}

TEST(CommandLine, EveryOptionIsAcceptedAndListedInTheHelp) {
  struct Case {
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {{"--window", "360x640"}}, {{"--headless"}},           {{"--data-dir", "saves"}},
      {{"--script", "run.txt"}}, {{"--screenshot", "a.png"}}, {{"--frames", "10"}},
      {{"--benchmark-frames", "5"}}, {{"--stage", "2-3"}},   {{"--fullscreen"}},
      {{"--autoplay", "1-4"}},   {{"--debug"}},              {{"--fps"}},
      {{"--no-ads"}},            {{"--verbose"}},            {{"--help"}},
      {{"--version"}},           {{"--seed", "42"}},
  };
  const std::string usage = Usage();
  for (const Case& c : cases) {
    const app::CommandLine r = Parse(c.args);
    // Compared with Fail rather than Run, because --help and --version are accepted yet end in
    // actions of their own.
    EXPECT_NE(r.action, Action::Fail) << c.args[0] << ": " << r.error;
    // The text around the name keeps one option from passing on the strength of another:
    // "--frames" also occurs inside "--benchmark-frames", but not with two spaces before it. The
    // ", " form finds a name listed after its short one, as in "-h, --help ".
    const bool listed = usage.find("  " + c.args[0] + " ") != std::string::npos ||
                        usage.find(", " + c.args[0] + " ") != std::string::npos;
    EXPECT_TRUE(listed) << c.args[0] << " is missing from --help";
  }
  EXPECT_NE(usage.find("  -h, --help "), std::string::npos);
}

TEST(CommandLine, ValuesLandInTheOptions) {
  // --autoplay is left out, so its level must still be -1 at the end.
  const app::CommandLine r =
      Parse({"--headless", "--window", "360x640", "--frames", "0", "--stage", "10-2", "--data-dir", "d", "--script",
             "s.txt", "--screenshot", "shot.png", "--benchmark-frames", "7", "--debug", "--fps", "--no-ads",
             "--verbose", "--fullscreen"});
  ASSERT_EQ(r.action, Action::Run) << r.error;
  const app::Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.width, 360);
  EXPECT_EQ(o.height, 640);
  // Zero is a real frame count, distinct from no count at all, so presence is checked first. The
  // assertion also guards the dereference below.
  ASSERT_TRUE(o.frames.has_value());
  EXPECT_EQ(*o.frames, 0);
  EXPECT_EQ(o.level, 9) << "stages are counted from 1 on the command line";
  EXPECT_EQ(o.stage, 1);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.screenshotPath, "shot.png");
  EXPECT_EQ(o.benchmarkFrames, 7);
  EXPECT_TRUE(o.debug);
  EXPECT_TRUE(o.showFps);
  EXPECT_FALSE(o.adsEnabled);
  EXPECT_TRUE(o.verbose);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.autoplayLevel, -1);
}

TEST(CommandLine, DefaultsAndTheEqualsForm) {
  const app::CommandLine none = Parse({});
  ASSERT_EQ(none.action, Action::Run);
  EXPECT_FALSE(none.options.headless);
  EXPECT_FALSE(none.options.frames.has_value());
  EXPECT_EQ(none.options.width, 720);
  EXPECT_EQ(none.options.height, 1280);
  EXPECT_TRUE(none.options.adsEnabled);
  EXPECT_EQ(none.options.level, -1);

  // A value joined by "=" must land just as a separate word does; "3-4" becomes level 2, stage 3,
  // counted from 0.
  const app::CommandLine eq = Parse({"--frames=12", "--autoplay=3-4", "--window=100x200"});
  ASSERT_EQ(eq.action, Action::Run) << eq.error;
  EXPECT_EQ(*eq.options.frames, 12);
  EXPECT_EQ(eq.options.autoplayLevel, 2);
  EXPECT_EQ(eq.options.autoplayStage, 3);
  EXPECT_EQ(eq.options.width, 100);
  EXPECT_EQ(eq.options.height, 200);
}

TEST(CommandLine, HelpAndVersionStopTheRun) {
  // Help wins over version whichever comes first, and either one wins over an ordinary run.
  EXPECT_EQ(Parse({"--headless", "--version"}).action, Action::Version);
  EXPECT_EQ(Parse({"--version", "--help"}).action, Action::Help);
  EXPECT_EQ(Parse({"--help", "--version"}).action, Action::Help);
  EXPECT_EQ(Parse({"-h"}).action, Action::Help) << "-h is --help";
  EXPECT_EQ(Parse({"--version", "-h"}).action, Action::Help);
  EXPECT_EQ(app::VersionLine(), std::string("glintmaze ") + GLINTMAZE_VERSION);
  // A stage conflict is not worth reporting when the player only asked for help.
  EXPECT_EQ(Parse({"--stage", "1-1", "--autoplay", "1-2", "--help"}).action, Action::Help);
}

// Each mistake fails the parse with one line that names the option and, for
// a bad value, quotes it.
TEST(CommandLine, MistakesFailWithOneLineNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // A missing value and an empty one get different messages: "--frames" alone needs a value, while
  // "--frames=" has one that is no number. After --script, "--headless" is not taken as the value,
  // but "-3" after --frames is, and then fails as a number.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"-v"}, "unknown option '-v' (see --help)"},
      {{"-h=1"}, "unknown option '-h=1' (see --help)"},
      {{"stage"}, "unexpected argument 'stage' (see --help)"},
      {{"--frames"}, "--frames needs a value: --frames N (see --help)"},
      {{"--script", "--headless"}, "--script needs a value: --script FILE (see --help)"},
      {{"--frames", "ten"}, "--frames needs a whole number, got 'ten'"},
      {{"--frames", "-3"}, "--frames needs a whole number, got '-3'"},
      {{"--frames", " 3"}, "--frames needs a whole number, got ' 3'"},
      {{"--frames", "99999999999"}, "--frames needs a whole number, got '99999999999'"},
      {{"--frames="}, "--frames needs a whole number, got ''"},
      {{"--benchmark-frames", "0"}, "--benchmark-frames needs a whole number above 0, got '0'"},
      {{"--window", "720"}, "--window needs WIDTHxHEIGHT in pixels, got '720'"},
      {{"--window", "0x10"}, "--window needs WIDTHxHEIGHT in pixels, got '0x10'"},
      {{"--window", "20000x10"}, "--window needs WIDTHxHEIGHT in pixels, got '20000x10'"},
      {{"--stage", "0-1"}, "--stage needs LEVEL-STAGE counted from 1, got '0-1'"},
      {{"--stage", "1-1-1"}, "--stage needs LEVEL-STAGE counted from 1, got '1-1-1'"},
      {{"--autoplay", "x"}, "--autoplay needs LEVEL-STAGE counted from 1, got 'x'"},
      {{"--data-dir="}, "--data-dir needs a directory, got ''"},
      {{"--headless=yes"}, "--headless takes no value (see --help)"},
      {{"--seed", "-1"}, "--seed needs a whole number, got '-1'"},
      {{"--seed", "1000000000"}, "--seed needs a whole number, got '1000000000'"},
      {{"--stage", "1-1", "--autoplay", "1-2"}, "--stage and --autoplay name different stages"},
  };
  for (const Case& c : cases) {
    const app::CommandLine r = Parse(c.args);
    EXPECT_EQ(r.action, Action::Fail) << c.args[0];
    // Messages are compared whole, so a change of wording has to be made in the table too.
    EXPECT_EQ(r.error, c.expected);
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
  // The same stage twice is no conflict.
  EXPECT_EQ(Parse({"--stage", "1-2", "--autoplay", "1-2"}).action, Action::Run);
}

// Which seed a launch starts its random generator from: the one asked for,
// a fixed one for runs that must repeat, a fresh one for a player's game.
TEST(CommandLine, TheSeedIsFreshForAPlayerFixedForRepeatableRunsOrAsAsked) {
  // Must differ from app::kFixedSeed and from the seeds asked for below, or a row could not show
  // which source was used.
  constexpr uint32_t kFresh = 123456u;
  struct Case {
    std::vector<std::string> args;
    uint32_t seed;
  };
  // The last row holds two rules: a requested seed beats the fixed one that --script brings, and 0
  // counts as a request rather than as unset.
  const std::vector<Case> cases = {
      {{}, kFresh},
      {{"--stage", "2-1", "--window", "720x1280"}, kFresh},
      {{"--headless"}, app::kFixedSeed},
      {{"--script", "s.txt"}, app::kFixedSeed},
      {{"--screenshot", "a.png"}, app::kFixedSeed},
      {{"--benchmark-frames", "5"}, app::kFixedSeed},
      {{"--autoplay", "1-1"}, app::kFixedSeed},
      {{"--seed", "7"}, 7u},
      {{"--seed=0", "--script", "s.txt"}, 0u},
  };
  for (const Case& c : cases) {
    const app::CommandLine r = Parse(c.args);
    ASSERT_EQ(r.action, Action::Run) << r.error;
    // The first row has no arguments, so args[0] may only be read after the empty check.
    EXPECT_EQ(app::LaunchSeed(r.options, kFresh), c.seed) << (c.args.empty() ? "no options" : c.args[0]);
  }
}

}  // namespace
