// Every screen of the game at phone and monitor shapes, portrait and
// landscape: the menu, the level list, a stage and the result panel are
// photographed and every control a player could press must lie on the
// screen, and in play none may stand over the middle of the field.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_binary.h"

namespace {

namespace fs = std::filesystem;
using e2e::Result;

struct Control {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;  // pixels from the top-left corner
  float centreX() const { return x + width * 0.5f; }
  float centreY() const { return y + height * 0.5f; }
};

struct Controls {
  int width = 0, height = 0;
  std::vector<Control> list;
  const Control* Find(const std::string& name) const {
    for (const Control& c : list)
      if (c.name == name) return &c;
    return nullptr;
  }
  size_t CountStartingWith(const std::string& prefix) const {
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [&](const Control& c) { return c.name.rfind(prefix, 0) == 0; }));
  }
};

Controls ReadControls(const fs::path& p) {
  Controls out;
  std::ifstream in(p);
  std::string word;
  in >> word >> out.width >> out.height;
  Control c;
  while (in >> c.name >> c.x >> c.y >> c.width >> c.height) out.list.push_back(c);
  return out;
}

class ScreenLayout : public e2e::GameBinaryTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  ScreenLayout() : GameBinaryTest("glintmaze-layout-") {}

  int width() const { return GetParam().first; }
  int height() const { return GetParam().second; }
  std::string size() const { return std::to_string(width()) + "x" + std::to_string(height()); }

  // Runs a script headless at this size and answers the controls it wrote.
  Controls Shoot(const std::string& shot, const std::string& before, std::vector<std::string> extra = {}) {
    const fs::path controls = dir / (shot + ".txt"), picture = dir / (shot + ".png"), script = dir / (shot + ".script");
    // An autoplay run ends by itself once it is back at the menu.
    const bool autoplay = std::find(extra.begin(), extra.end(), "--autoplay") != extra.end();
    std::ofstream(script) << before << "controls " << controls.string() << "\nscreenshot " << picture.string()
                          << (autoplay ? "\n" : "\nquit\n");
    std::vector<std::string> argv{GLINTMAZE_BINARY, "--headless",  "--window",          size(),
                                  "--script",       script.string(), "--data-dir", (dir / "data").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const Result r = RunGame(argv, {{"LP_NUM_THREADS", "2"}});
    EXPECT_EQ(r.exitCode, 0) << shot << " at " << size() << ":\n" << r.err;
    int w = 0, h = 0, channels = 0;
    EXPECT_TRUE(stbi_info(picture.c_str(), &w, &h, &channels)) << shot << ": no screenshot";
    EXPECT_EQ(w, width()) << shot;
    EXPECT_EQ(h, height()) << shot;
    const Controls c = ReadControls(controls);
    EXPECT_EQ(c.width, width()) << shot;
    EXPECT_EQ(c.height, height()) << shot;
    ExpectAllOnScreen(c, shot);
    return c;
  }

  void ExpectAllOnScreen(const Controls& c, const std::string& shot) {
    EXPECT_FALSE(c.list.empty()) << shot << ": no controls";
    const float slack = 0.5f;  // rounding of the printed rectangles
    for (const Control& k : c.list) {
      SCOPED_TRACE(shot + " at " + size() + ": " + k.name);
      EXPECT_GT(k.width, 0.f);
      EXPECT_GT(k.height, 0.f);
      EXPECT_GE(k.x, -slack);
      EXPECT_GE(k.y, -slack);
      EXPECT_LE(k.x + k.width, static_cast<float>(width()) + slack);
      EXPECT_LE(k.y + k.height, static_cast<float>(height()) + slack);
    }
  }

  static std::string TapOn(const Control* c) {
    return c ? "tap " + std::to_string(static_cast<int>(c->centreX())) + " " +
                   std::to_string(static_cast<int>(c->centreY())) + "\n"
             : std::string("# nothing to tap\n");
  }
};

TEST_P(ScreenLayout, EveryScreenKeepsItsControlsOnScreenAndTheFieldClear) {
  const Controls menu = Shoot("menu", "wait-for PlayButton 600\nwait 30\n");
  ASSERT_NE(menu.Find("PlayButton"), nullptr);
  EXPECT_NE(menu.Find("SettingsButton"), nullptr);

  const Controls levels =
      Shoot("levels", "wait-for PlayButton 600\n" + TapOn(menu.Find("PlayButton")) + "wait-for LevelList 600\nwait 60\n");
  EXPECT_NE(levels.Find("LevelListBackButton"), nullptr);
  EXPECT_EQ(levels.CountStartingWith("LevelButton"), 10u);

  // A stage without a tutorial page over it.
  const Controls stage = Shoot("stage", "wait-for CameraResetButton 600\nwait 30\n", {"--stage", "2-1"});
  for (const char* name : {"CameraLeftButton", "CameraUpButton", "CameraResetButton", "CameraDownButton",
                           "CameraRightButton", "ZoomSlider", "UndoButton", "HintButton"})
    EXPECT_NE(stage.Find(name), nullptr) << name << " at " << size();
  // The middle of the field, a fifth of the screen each way, is the stage's.
  const float cx = static_cast<float>(width()) * 0.5f, cy = static_cast<float>(height()) * 0.5f;
  const float hw = static_cast<float>(width()) * 0.2f, hh = static_cast<float>(height()) * 0.2f;
  for (const Control& k : stage.list) {
    const bool overlaps = k.x < cx + hw && k.x + k.width > cx - hw && k.y < cy + hh && k.y + k.height > cy - hh;
    EXPECT_FALSE(overlaps) << k.name << " covers the middle of the field at " << size();
  }
  // In landscape the camera buttons stand along the left side, the zoom bar
  // along the right one; in portrait the buttons line the bottom.
  if (const Control* left = stage.Find("CameraLeftButton"); left && stage.Find("ZoomSlider")) {
    if (width() > height()) {
      EXPECT_LT(left->centreX(), static_cast<float>(width()) * 0.25f);
      EXPECT_GT(stage.Find("ZoomSlider")->centreX(), static_cast<float>(width()) * 0.75f);
    } else {
      EXPECT_GT(left->centreY(), static_cast<float>(height()) * 0.75f);
    }
  }

  // Played by itself, the first stage ends on its result panel.
  const Controls result = Shoot("result", "wait-for HomeButton 3000\n", {"--autoplay", "1-1"});
  for (const char* name : {"HomeButton", "RetryButton", "NextStageButton"})
    EXPECT_NE(result.Find(name), nullptr) << name << " at " << size();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2400}, std::pair{1280, 720},
                                           std::pair{1920, 1080}),
                         [](const auto& shape) {
                           return std::to_string(shape.param.first) + "x" + std::to_string(shape.param.second);
                         });

}  // namespace
