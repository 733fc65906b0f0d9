// The game binary from the outside: options, scripted runs, screenshots,
// the benchmark report and the no-display message.
#include <gtest/gtest.h>
// The PNG reader, compiled here from its header (no stb library is linked).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;

class AppRun : public e2e::GameBinaryTest {
 protected:
  AppRun() : GameBinaryTest("glintmaze-e2e-") {}

  fs::path Write(const char* name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }

  // Runs `argv` with the environment changed by `env` (an empty value
  // removes the variable); the game keeps its saves in the test's folder
  // and rasterises on two threads, as on a small CI machine.
  Result Run(std::vector<std::string> argv, std::map<std::string, std::string> env = {}, bool withDataDir = true) {
    env.emplace("LP_NUM_THREADS", "2");
    if (withDataDir && argv.size() > 0 && argv[0] == GLINTMAZE_BINARY) {
      argv.push_back("--data-dir");
      argv.push_back((dir / "data").string());
    }
    return RunGame(std::move(argv), std::move(env));
  }

  struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Distinct colours, a cheap measure of "there is a picture".
    size_t Colours() const {
      std::vector<uint32_t> seen;
      for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
        seen.push_back(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
      std::sort(seen.begin(), seen.end());
      return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
  };
  static Image Load(const fs::path& p) {
    Image img;
    int channels = 0;
    if (unsigned char* data = stbi_load(p.c_str(), &img.width, &img.height, &channels, 4)) {
      img.rgba.assign(data, data + size_t(img.width) * size_t(img.height) * 4);
      stbi_image_free(data);
    }
    return img;
  }

  // No display for the game to find.
  const std::map<std::string, std::string> kNoDisplay{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
};

TEST_F(AppRun, WithoutADisplayItSaysSoInOneLine) {
  const Result r = Run({GLINTMAZE_BINARY, "--frames", "3"}, kNoDisplay);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "glintmaze: no display available (set DISPLAY or use --headless)\n");
  EXPECT_FALSE(fs::exists(dir / "data")) << "nothing starts before the window";
}

TEST_F(AppRun, BadOptionsAndScriptsStopBeforeTheGame) {
  Result r = Run({GLINTMAZE_BINARY, "--headless", "--window", "720"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--window needs WIDTHxHEIGHT"), std::string::npos) << r.err;
  const fs::path bad = Write("bad.txt", "wait 2\ntap 10\n");
  r = Run({GLINTMAZE_BINARY, "--headless", "--script", bad.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("glintmaze: script " + bad.string() + ": line 2: tap needs two pixel coordinates"),
            std::string::npos)
      << r.err;
  // Not scripts at all: refused at once, never read to the end.
  for (const std::string& notAScript : {std::string("/dev/zero"), dir.string()}) {
    r = Run({GLINTMAZE_BINARY, "--headless", "--script", notAScript});
    EXPECT_EQ(r.exitCode, 2) << notAScript;
    EXPECT_EQ(r.err, "glintmaze: script " + notAScript + ": it is not a regular file\n");
  }
  r = Run({GLINTMAZE_BINARY, "--headless", "--frames", "1", "--stage", "11-1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("glintmaze: there is no stage 11-1\n"), std::string::npos) << r.err;
  EXPECT_EQ(Run({GLINTMAZE_BINARY, "--headless", "--frames", "1", "--stage", "10-10"}).exitCode, 0);
  r = Run({GLINTMAZE_BINARY, "--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("TOP-LEFT"), std::string::npos);
}

// The save folder: one the player names must serve, or the game stops with
// one line; the command line wins over the environment; a default folder
// that cannot be made costs one warning and the game plays without saving.
TEST_F(AppRun, TheSaveFolderIsCheckedBeforeTheGameStarts) {
  const fs::path file = Write("not-a-folder", "x");
  const std::string good = (dir / "good").string();
  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int exitCode;
    std::string err;  // exactly, when not empty
  } cases[] = {
      {{"--data-dir", file.string()}, {}, 2, "glintmaze: --data-dir " + file.string() + ": it is not a folder\n"},
      {{}, {{"GLINTMAZE_DATA_DIR", file.string()}}, 2,
       "glintmaze: GLINTMAZE_DATA_DIR " + file.string() + ": it is not a folder\n"},
      {{"--data-dir", good}, {{"GLINTMAZE_DATA_DIR", file.string()}}, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {GLINTMAZE_BINARY, "--headless", "--frames", "2"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = Run(argv, c.env, false);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "good" / "SaveData")) << "the command line's folder was used";

  // HOME is a file, so the default folder cannot be made.
  const Result r = Run({GLINTMAZE_BINARY, "--headless", "--frames", "30"},
                       {{"HOME", file.string()}, {"XDG_DATA_HOME", ""}, {"GLINTMAZE_DATA_DIR", ""}}, false);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t lines = 0;
  for (char ch : r.err) lines += ch == '\n';
  EXPECT_EQ(lines, 1u) << r.err;
  EXPECT_NE(r.err.find("the game plays without saving"), std::string::npos) << r.err;
}

TEST_F(AppRun, HeadlessScriptTakesScreenshotsThroughAnOffscreenContext) {
  const fs::path first = dir / "first.png", later = dir / "later.png";
  const fs::path script =
      Write("run.txt", "wait 2\nscreenshot " + first.string() + "\ntap 360 640\nwait 30\nscreenshot " + later.string() +
                           "\nquit\nscreenshot " + (dir / "never.png").string() + "\n");
  const Result r =
      // The game scene, as a player's first stage draws it (the game itself opens in the menu).
      Run({GLINTMAZE_BINARY, "--headless", "--window", "360x640", "--stage", "1-1", "--script", script.string()},
          kNoDisplay);
  if (r.exitCode == 1 && r.err.find("No OpenGL context") != std::string::npos)
    GTEST_SKIP() << "no offscreen OpenGL here: " << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Image a = Load(first);
  ASSERT_EQ(a.width, 360);
  ASSERT_EQ(a.height, 640);
  EXPECT_GT(a.Colours(), 20u) << "a drawn scene, not a cleared screen";
  EXPECT_EQ(Load(later).width, 360);
  EXPECT_FALSE(fs::exists(dir / "never.png")) << "nothing runs after quit";
}

TEST_F(AppRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
  const Result r = Run({GLINTMAZE_BINARY, "--headless", "--frames", "2", "--screenshot",
                        (dir / "missing-folder" / "shot.png").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("was not written"), std::string::npos) << r.err;
}

TEST_F(AppRun, BenchmarkPrintsMedianAndP99) {
  const Result r = Run({GLINTMAZE_BINARY, "--headless", "--benchmark-frames", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(
      std::regex_search(r.out, std::regex("^median frame ms: [0-9]+\\.[0-9]{3}\np99 frame ms: [0-9]+\\.[0-9]{3}\n$")))
      << r.out;
}

TEST_F(AppRun, WindowUnderXvfbPlaysAScriptAndQuits) {
  if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = dir / "window.png";
  const fs::path script = Write("run.txt", "wait 5\ntap 100 100\nwait 5\nscreenshot " + shot.string() + "\nquit\n");
  const Result r = Run({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", GLINTMAZE_BINARY, "--window", "270x480",
                        "--stage", "1-1", "--script", script.string(), "--data-dir", (dir / "data").string()},
                       {{"SDL_VIDEODRIVER", ""}}, false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Image img = Load(shot);
  EXPECT_EQ(img.width, 270);
  EXPECT_EQ(img.height, 480);
  EXPECT_GT(img.Colours(), 20u);
}

// The sound device is found while the game starts; with one the frames take
// it over, without one the game says so once and plays on silent, and the
// probing libraries' own chatter stays off stderr either way.
TEST_F(AppRun, WindowFindsItsSoundDeviceInTheBackground) {
  if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  struct Case {
    const char* driver;
    int deviceLines;
    int warnings;
  };
  for (const Case& c : {Case{"dummy", 1, 0}, Case{"no-such-driver", 0, 1}, Case{"alsa", -1, -1}}) {
    SCOPED_TRACE(c.driver);
    const Result r = Run({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", GLINTMAZE_BINARY, "--window", "270x480",
                          "--frames", "120", "--verbose", "--data-dir", (dir / "data").string()},
                         {{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", c.driver}}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto count = [&](const std::string& what) {
      int n = 0;
      for (size_t at = r.err.find(what); at != std::string::npos; at = r.err.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("ALSA lib"), 0) << r.err;
    EXPECT_EQ(count("start-up: process start to first frame"), 1) << r.err;
    // A machine may or may not have a card behind ALSA; it is found or reported, once.
    if (c.deviceLines < 0) {
      EXPECT_EQ(count("[info] Sound device: ") + count("Warning - SdlAudioDevice::Open()"), 1) << r.err;
      continue;
    }
    EXPECT_EQ(count("[info] Sound device: "), c.deviceLines) << r.err;
    EXPECT_EQ(count("Warning - SdlAudioDevice::Open()"), c.warnings) << r.err;
  }
}

// The game playing itself in a real window: menu, level list, stage list,
// the tutorial, the taps, the result panel and home again.
TEST_F(AppRun, AutoplayInAWindowGoesFromTheMenuThroughTheStageAndBack) {
  if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const Result r = Run({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", GLINTMAZE_BINARY, "--window", "360x640",
                        "--autoplay", "1-1", "--data-dir", (dir / "data").string()},
                       {{"SDL_VIDEODRIVER", ""}}, false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("autoplay: 1 stage(s) cleared"), std::string::npos) << r.out;
}

TEST_F(AppRun, HeadlessAutoplayOfALockedStageClearsTheOnesBeforeIt) {
  Result r = Run({GLINTMAZE_BINARY, "--headless", "--autoplay", "1-2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("autoplay: 2 stage(s) cleared"), std::string::npos) << r.out;
  // Both are cleared now: a second run plays only the one asked for.
  r = Run({GLINTMAZE_BINARY, "--headless", "--autoplay", "1-2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("autoplay: 1 stage(s) cleared"), std::string::npos) << r.out;
  EXPECT_EQ(Run({GLINTMAZE_BINARY, "--headless", "--autoplay", "11-1"}).exitCode, 2);
}

// The menu in a window, walked by a script: the top panel and the level
// list are both drawn, and they are different pictures.
TEST_F(AppRun, AScriptWalksTheMenuInAWindow) {
  if (system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path top = dir / "top.png", levels = dir / "levels.png";
  // Play sits a little below the middle of the portrait screen.
  const fs::path script = Write("menu.txt", "wait 40\nscreenshot " + top.string() + "\ntap 180 366\nwait 30\nscreenshot " +
                                                levels.string() + "\nquit\n");
  const Result r = Run({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", GLINTMAZE_BINARY, "--window", "360x640",
                        "--script", script.string(), "--data-dir", (dir / "data").string()},
                       {{"SDL_VIDEODRIVER", ""}}, false);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Image a = Load(top), b = Load(levels);
  ASSERT_EQ(a.width, 360);
  ASSERT_EQ(b.width, 360);
  EXPECT_GT(a.Colours(), 20u);
  EXPECT_GT(b.Colours(), 20u);
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
    if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 40) ++differing;
  EXPECT_GT(differing, a.rgba.size() / 4 / 20) << "the tap on Play did not change the screen";
}

}  // namespace
