// The game's window on an X desktop (Xvfb with a 1920 x 1080 screen): the
// default size fits the screen, centred; the window carries the game's icon
// and the window class the desktop entry names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <string>

#include "game_binary.h"

namespace {

namespace fs = std::filesystem;

// Starts the game on a virtual X screen through a generated shell script, which inspects the
// window from outside with xdotool and xprop and prints what it finds. The test parses that text
// afterwards, because the game has already ended when RunGame returns.
class DesktopWindow : public e2e::GameBinaryTest {
 protected:
  DesktopWindow() : GameBinaryTest("glintmaze-window-") {}
};

// Takes the first line starting with `key=`, whatever section it stands in; an unreadable file and
// a missing key both give an empty string.
std::string DesktopEntryValue(const std::string& key) {
  std::ifstream in(E2E_DESKTOP_ENTRY);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST_F(DesktopWindow, TheDefaultWindowFitsTheScreenAndCarriesTheIconAndClass) {
  if (system("command -v xvfb-run xdotool xprop > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run, xdotool or xprop is not installed";
  const std::string wmClass = DesktopEntryValue("StartupWMClass");
  ASSERT_FALSE(wmClass.empty()) << "the desktop entry names no StartupWMClass";

  // The game runs for a few seconds of real frames while the window is read.
  const fs::path probe = dir / "probe.sh";
  // $1 is the game and $2 its data folder. The game runs in the background so the script can poll
  // for its window, up to 50 tries 0.1 s apart; the closing wait makes the game's exit code the
  // script's own.
  std::ofstream(probe) << "\"$1\" --data-dir \"$2\" --frames 300 &\n"
                          "game=$!\n"
                          "for i in $(seq 50); do\n"
                          "  win=$(xdotool search --name '^Glintmaze$' 2>/dev/null | head -1)\n"
                          "  [ -n \"$win\" ] && break; sleep 0.1\n"
                          "done\n"
                          "sleep 0.5\n"
                          "xprop -id \"$win\" WM_CLASS\n"
                          "xprop -id \"$win\" _NET_WM_ICON | head -2\n"
                          "xdotool getwindowgeometry \"$win\"\n"
                          "wait $game\n";
  const e2e::Result r = RunGame({"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "sh", probe.string(),
                                 GLINTMAZE_BINARY, (dir / "data").string()},
                                {{"SDL_VIDEODRIVER", ""}, {"LP_NUM_THREADS", "2"}});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // WM_CLASS holds two strings, instance and class, and both must equal the entry's value.
  EXPECT_NE(r.out.find("WM_CLASS(STRING) = \"" + wmClass + "\", \"" + wmClass + "\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Icon (64 x 64)"), std::string::npos) << r.out;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(Position: (-?\d+),(-?\d+).*\n\s*Geometry: (\d+)x(\d+))")))
      << r.out;
  const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
  EXPECT_LE(h, 1080) << "the 1280-pixel default shrinks to the screen";
  EXPECT_GE(y, 0);
  EXPECT_LE(y + h, 1080);
  EXPECT_NEAR(static_cast<double>(w) / h, 720.0 / 1280.0, 0.01) << "its shape is kept";
  // Integer halving loses up to a pixel: w = 563 at x = 678 gives 959, within the tolerance.
  EXPECT_NEAR(x + w / 2, 960, 2) << "centred";
  EXPECT_NEAR(y + h / 2, 540, 2);
}

}  // namespace
