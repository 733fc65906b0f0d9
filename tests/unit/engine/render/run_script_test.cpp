// Scripted runs: parsing, and what a script does frame by frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/run_script.h"
#include "support/temp_dir.h"

namespace {

using engine::script::Command;

// Checks scripted runs in three stages: Parse turns text into commands or one error naming the
// line, Load does the same for a file after refusing unsuitable ones, and Runner carries the
// commands out through a Host. The runner is driven by calling AfterFrame once per frame; it runs
// commands until a wait holds it, and picks up there on a later call. Recorder stands in for the
// window and logs each request with its frame number, so the expected lists show both order and
// timing.
TEST(ScriptParse, CommandsAndTheirArguments) {
  std::vector<Command> c;
  std::string error;
  ASSERT_TRUE(
      engine::script::Parse("# a comment\n\n  wait 3\ntap 10 20\r\npress 1.5 2\nmove 3 4\nrelease\n"
                            "screenshot out dir/shot 1.png\nquit\n",
                            c, error))
      << error;
  // Seven lines hold commands, and the tap counts as three: 1 + 3 + 5 = 9. The carriage return
  // after the tap must not end up in its arguments.
  ASSERT_EQ(c.size(), 9u);
  EXPECT_EQ(c[0].kind, Command::Kind::Wait);
  EXPECT_EQ(c[0].frames, 3);
  EXPECT_EQ(c[0].line, 3);
  // A tap is a press, one frame, a release.
  EXPECT_EQ(c[1].kind, Command::Kind::Press);
  EXPECT_EQ(c[1].point, engine::Vector2(10, 20));
  EXPECT_EQ(c[2].kind, Command::Kind::Wait);
  EXPECT_EQ(c[2].frames, 1);
  EXPECT_EQ(c[3].kind, Command::Kind::Release);
  EXPECT_EQ(c[4].point, engine::Vector2(1.5f, 2));
  EXPECT_EQ(c[5].kind, Command::Kind::Move);
  EXPECT_EQ(c[6].kind, Command::Kind::Release);
  EXPECT_EQ(c[7].kind, Command::Kind::Screenshot);
  EXPECT_EQ(c[7].path, "out dir/shot 1.png") << "a path may hold spaces";
  EXPECT_EQ(c[8].kind, Command::Kind::Quit);
}

TEST(ScriptParse, BadLinesNameTheirLine) {
  // Pairs of script text and the exact message expected. A number alone after wait-for is refused
  // as well, since both a name and a frame count are needed.
  const std::pair<const char*, const char*> cases[] = {
      {"wait", "line 1: wait needs a whole number of frames"},
      {"wait 1.5", "line 1: wait needs a whole number of frames"},
      {"wait -2", "line 1: wait needs a whole number of frames"},
      {"\n\ntap 3", "line 3: tap needs two pixel coordinates X Y (0 or more)"},
      {"press 1 -1", "line 1: press needs two pixel coordinates X Y (0 or more)"},
      {"move a b", "line 1: move needs two pixel coordinates X Y (0 or more)"},
      {"screenshot   ", "line 1: screenshot needs a file path"},
      {"quit now", "line 1: unexpected 'now' after quit"},
      {"wait 1\njump 3 4", "line 2: unknown command 'jump'"},
      {"controls", "line 1: controls needs a file path"},
      {"wait-for Panel", "line 1: wait-for needs an object's name and a whole number of frames (1 or more)"},
      {"wait-for Panel 0", "line 1: wait-for needs an object's name and a whole number of frames (1 or more)"},
      {"wait-for 60", "line 1: wait-for needs an object's name and a whole number of frames (1 or more)"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<Command> c;
    std::string error;
    EXPECT_FALSE(engine::script::Parse(text, c, error)) << text;
    EXPECT_EQ(error, message) << text;
    // A failed parse hands back no commands at all, even in the case where a valid "wait 1" comes
    // before the bad line.
    EXPECT_TRUE(c.empty()) << text;
  }
}

// What a script path may name besides a script: each is refused at once,
// with the file named, and nothing is read past the bound.
TEST(ScriptLoad, OnlyRegularFilesWithinTheBoundAreRead) {
  testing_support::TempDir dir("glintmaze-script-");
  ASSERT_TRUE(dir.ok());
  const std::string d = dir.path().string();
  std::ofstream(d + "/ok.txt") << "wait 2\nquit\n";
  // One byte over the bound, and all of it a comment, so nothing but the size can be the reason
  // for refusing it.
  std::ofstream(d + "/big.txt") << std::string(engine::script::kMaxScriptBytes + 1, '#');
  // Opening a fifo that nobody writes to would normally block, so a loader that opened it plainly
  // for reading would hang this test. /dev/zero is in the table for a similar reason: reading it
  // never reaches an end.
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(d + "/folder");
  const struct {
    std::string path;
    std::string error;  // empty: loads
  } cases[] = {
      {d + "/ok.txt", ""},
      {"/nonexistent/script.txt", "/nonexistent/script.txt: it does not exist"},
      {"/dev/zero", "/dev/zero: it is not a regular file"},
      {d + "/fifo", d + "/fifo: it is not a regular file"},
      {d + "/folder", d + "/folder: it is not a regular file"},
      {d + "/big.txt", d + "/big.txt: it is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    std::vector<Command> commands;
    std::string error;
    EXPECT_EQ(engine::script::Load(c.path, commands, error), c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // Only ok.txt loads, with its wait and quit; each refusal must leave the command list empty.
    EXPECT_EQ(commands.size(), c.error.empty() ? 2u : 0u) << c.path;
  }
}

// Records what the script asks for, with the frame it asked on.
struct Recorder : engine::script::Host {
  // The runner knows nothing of this number. The test's loop advances it so that log entries carry
  // the right frame.
  int frame = 0;
  std::vector<std::string> calls;
  // Also decides what WriteControls returns, so clearing it makes both kinds of file output fail.
  bool screenshotsWork = true;
  void Press(const engine::Vector2& p) override { Log("press", p); }
  void Move(const engine::Vector2& p) override { Log("move", p); }
  void Release() override { calls.push_back(std::to_string(frame) + " release"); }
  bool Screenshot(const std::string& path) override {
    calls.push_back(std::to_string(frame) + " shot " + path);
    return screenshotsWork;
  }
  // The height used for flipping rows: script row 0 is the top one, and its centre lies at 100 -
  // 0.5 = 99.5 from the bottom.
  int screenHeight() const override { return 100; }
  bool WriteControls(const std::string& path) override {
    calls.push_back(std::to_string(frame) + " controls " + path);
    return screenshotsWork;
  }
  // The object called "Panel" shows from frame `panelFrom` on.
  int panelFrom = 1000;
  bool IsShown(const std::string& name) const override { return name == "Panel" && frame >= panelFrom; }
  void Log(const char* what, const engine::Vector2& p) {
    char buf[64];
    // One decimal is enough to show the half-pixel offset exactly.
    std::snprintf(buf, sizeof buf, "%d %s %.1f %.1f", frame, what, p.x, p.y);
    calls.emplace_back(buf);
  }
};

TEST(ScriptRunner, RunsCommandsBetweenFramesWithRowsFlipped) {
  std::vector<Command> c;
  std::string error;
  ASSERT_TRUE(engine::script::Parse("press 0 0\nwait 2\nmove 10 99\ntap 5 50\nscreenshot a.png\nwait 0\nquit\nrelease",
                                    c, error));
  engine::script::Runner runner(std::move(c));
  Recorder host;
  // The limit of 10 frames ends the loop even if quit is never reached, so a broken runner fails
  // the checks instead of hanging.
  for (host.frame = 1; host.frame <= 10 && !runner.quitRequested(); ++host.frame) runner.AfterFrame(host);
  // After frame 1: the press (seen by frame 2); frames 2 and 3 run; then
  // the move and the tap's press; frame 4 runs; the release and the shot.
  const std::vector<std::string> expected = {"1 press 0.5 99.5", "3 move 10.5 0.5", "3 press 5.5 49.5", "4 release",
                                             "4 shot a.png"};
  EXPECT_EQ(host.calls, expected);
  EXPECT_TRUE(runner.quitRequested());
  // Quit is read on frame 4; the loop's own increment then makes this 5 before its condition stops
  // it.
  EXPECT_EQ(host.frame, 5) << "quit ends the run on the frame it is read";
  EXPECT_EQ(runner.failedScreenshots(), 0);
  EXPECT_FALSE(runner.finished()) << "the release after quit never runs";
}

TEST(ScriptRunner, CountsScreenshotsThatFailAndFinishes) {
  std::vector<Command> c;
  std::string error;
  ASSERT_TRUE(engine::script::Parse("screenshot a.png\nwait 1\nscreenshot b.png", c, error));
  engine::script::Runner runner(std::move(c));
  Recorder host;
  host.screenshotsWork = false;
  runner.AfterFrame(host);
  // The first call fails a.png and stops at the wait, so b.png is still to come. A failed
  // screenshot is counted but does not end the script.
  EXPECT_FALSE(runner.finished());
  runner.AfterFrame(host);
  EXPECT_TRUE(runner.finished());
  EXPECT_FALSE(runner.quitRequested());
  EXPECT_EQ(runner.failedScreenshots(), 2);
}

// wait-for holds the script until the object shows, then runs on in the
// same frame; one that never shows fails the run after its frames.
TEST(ScriptRunner, WaitForHoldsUntilTheObjectShowsOrItsFramesRunOut) {
  struct Case {
    const char* name;
    int panelFrom;
    std::vector<std::string> calls;
    int failed;
  };
  // The first look happens after frame 1, so five frames of waiting reach up to frame 6. An object
  // that shows on frame 6 is still in time; one that never shows lets the script go on at frame 6
  // with one failure.
  const Case cases[] = {
      {"shown at once", 1, {"1 controls p.txt", "1 shot p.png"}, 0},
      {"shown on frame 4", 4, {"4 controls p.txt", "4 shot p.png"}, 0},
      {"shown on the last frame it may take", 6, {"6 controls p.txt", "6 shot p.png"}, 0},
      {"never shown", 1000, {"6 controls p.txt", "6 shot p.png"}, 1},
  };
  for (const Case& k : cases) {
    std::vector<Command> c;
    std::string error;
    ASSERT_TRUE(engine::script::Parse("wait-for Panel 5\ncontrols p.txt\nscreenshot p.png", c, error)) << error;
    engine::script::Runner runner(std::move(c));
    Recorder host;
    host.panelFrom = k.panelFrom;
    for (host.frame = 1; host.frame <= 10 && !runner.finished(); ++host.frame) runner.AfterFrame(host);
    EXPECT_EQ(host.calls, k.calls) << k.name;
    // The host's file writes all succeed here, so the 1 in the last case is the wait that ran out:
    // it is added to the same count as failed screenshots.
    EXPECT_EQ(runner.failedScreenshots(), k.failed) << k.name;
  }
}

}  // namespace
