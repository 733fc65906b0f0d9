// The game in a web page: the same scenes and frame as the desktop window,
// driven by the browser's animation frames instead of a loop of its own.
// The page's script turns URL parameters into the command line, mounts the
// browser's storage at kSaveDir and loads it before main runs; every
// durable write flushes it back.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/frame.h"
#include "app/hosts.h"
#include "app/options.h"
#include "backends/gl/gl_renderer.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptic.h"
#include "backends/sdl/sdl_open_url.h"
#include "backends/sdl/sdl_window.h"
#include "content/scenes.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/open_url.h"
#include "engine/platform/persistent_data.h"
#include "engine/platform/vibrator.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_report.h"
#include "game/util/launch_options.h"
#include "game/util/singleton_behaviour.h"
#include "solver/autoplay.h"

namespace {

constexpr const char* kSaveDir = "/save";
constexpr const char* kAssetsDir = "/assets";

// A guided run (?tapguide=L-S): the autoplay finds the taps but only tells
// the page where they go, and the page's driver makes them as touches, so
// a test plays through the browser's own touch input.
class GuidePointer : public solver::PointerHost {
 public:
  explicit GuidePointer(engine::sdl::SdlWindow& window) : m_window(window) {}
  void Press(const engine::Vector2& p) override {
    // Engine pixels from the bottom-left; the page wants them from the top.
    EM_ASM({ Module.glintGuide.push({press: true, x: $0, y: $1}); }, p.x, m_window.drawableHeight() - p.y);
    waiting = true;
  }
  void Release() override {
    EM_ASM({ Module.glintGuide.push({press: false}); });
    waiting = true;
  }

  // Set by each press and release: the autoplay looks at the world again
  // only once the page has made that touch.
  bool waiting = false;

 private:
  engine::sdl::SdlWindow& m_window;
};

// Everything a running page holds. It lives on the heap: main returns to
// the browser while the frames go on.
struct Game {
  app::Options options;
  engine::Engine eng;
  engine::sdl::SdlAudioDevice audio;
  engine::sdl::SdlHaptic haptic;
  engine::sdl::SdlWindow window;
  engine::gl::GlRenderer renderer;
  std::optional<engine::headless::HeadlessBackend> backend;
  std::optional<solver::Autoplay> autoplay;
  std::optional<app::WindowHost> host;
  std::optional<GuidePointer> guide;
  std::optional<app::FrameRunner> frames;
};

Game* g_game = nullptr;

// Tells the page how the run ended (the tests wait for it) and stops.
void End(int code, const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "glintmaze: %s\n", why.c_str());
  EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, code);
}

void Frame(void*) {
  Game& g = *g_game;
  if (g.frames->Run()) return;
  emscripten_cancel_main_loop();
  int code = g.frames->Finish();
  std::string why;
  if (g.autoplay && code == 0) {
    if (g.autoplay->succeeded()) {
      std::printf("autoplay: %d stage(s) cleared with %d taps\n", g.autoplay->stagesCleared(),
                  g.autoplay->tapsPlayed());
      std::fflush(stdout);
    } else {
      why = "autoplay: " + (g.autoplay->finished() ? g.autoplay->error() : std::string("stopped before the end"));
      code = 1;
    }
  }
  End(code, why);
}

// Saves reach the browser's storage after every write; a flush that is
// still running when the next write comes is followed by one more.
void FlushStorage(const std::vector<std::string>&) {
  EM_ASM({
    if (Module.glintFlush) Module.glintFlush();
  });
}

}  // namespace

// For the page's tests: the controls a player could press now, one a line
// (see engine/ui/ui_report.h), in canvas pixels from the top-left.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glint_controls() {
  static std::string text;
  if (!g_game) return "";
  engine::Engine& eng = g_game->eng;
  text = engine::ui::FormatControls(engine::ui::InteractiveControls(eng), eng.screen().width, eng.screen().height);
  return text.c_str();
}

// The page's driver has made the guided touches asked for so far.
extern "C" EMSCRIPTEN_KEEPALIVE void glint_guide_done() {
  if (g_game && g_game->guide) g_game->guide->waiting = false;
}

static int Start(int argc, char** argv) {
  const app::CommandLine cmd = app::ParseCommandLine(argc, argv);
  if (cmd.action != app::CommandLine::Action::Run) {
    End(2, cmd.error.empty() ? "this page takes no such parameter" : cmd.error);
    return 2;
  }
  g_game = new Game;
  Game& g = *g_game;
  g.options = cmd.options;
  const app::Options& opt = g.options;
  Veltrane::Launch().debug = opt.debug;
  Veltrane::Launch().showFps = opt.showFps;
  Veltrane::Launch().adsEnabled = opt.adsEnabled;
  Veltrane::Launch().verbose = opt.verbose;
  if (opt.verbose) engine::Log::SetStderrLevel(engine::LogLevel::Info);
  setenv("GLINTMAZE_ASSETS_DIR", kAssetsDir, 1);
  engine::ui::Fonts::SetAssetsDirectory(kAssetsDir);
  engine::PersistentData::SetDirectory(kSaveDir);
  engine::Files::SetAfterChange(FlushStorage);

  g.eng.random().InitState(app::LaunchSeed(opt, static_cast<uint32_t>(emscripten_random() * 4294967295.0)));
  engine::sdl::WindowOptions wo;
  wo.width = opt.width;
  wo.height = opt.height;
  std::string error;
  if (g.window.Open(wo, error) != engine::sdl::SdlWindow::OpenResult::Ok) {
    End(1, "no canvas for the game (" + error + ")");
    return 1;
  }
  if (!g.renderer.Init()) {
    End(1, "this browser has no WebGL 2 (see the warning above)");
    return 1;
  }
  // Browsers hold sound back until the first touch; the page resumes it then.
  g.audio.Open(g.eng.Get<engine::Mixer>());
  g.haptic.Open(g.eng.Get<engine::Vibrator>());
  g.eng.Get<engine::UrlOpener>().SetHandler(engine::sdl::OpenUrl);

  engine::headless::Config config;
  config.width = g.window.drawableWidth();
  config.height = g.window.drawableHeight();
  config.mixAudio = false;
  g.backend.emplace(g.eng, config);
  content::RegisterScenes(g.eng);
  if (opt.autoplayLevel >= 0) {
    g.autoplay.emplace(opt.autoplayLevel, opt.autoplayStage);
    if (!g.autoplay->Prepare(g.eng)) {
      End(2, "autoplay: " + g.autoplay->error());
      return 2;
    }
  }
  g.eng.sceneManager().LoadSceneNow(opt.level >= 0 ? content::kGameScene : content::kFirstScene);
  if (opt.level >= 0) {
    if (const std::string why = app::HandOverStage(g.eng, opt.level, opt.stage); !why.empty()) {
      End(2, why);
      return 2;
    }
  }
  g.host.emplace(g.eng, g.window);
  app::FrameParts parts;
  parts.engine = &g.eng;
  parts.host = &*g.host;
  parts.window = &g.window;
  parts.renderer = &g.renderer;
  parts.audio = &g.audio;
  parts.autoplay = g.autoplay ? &*g.autoplay : nullptr;
  if (g.autoplay && EM_ASM_INT({ return Module.glintGuide ? 1 : 0; })) {
    parts.autoplayPointer = &g.guide.emplace(g.window);
    parts.autoplayHeld = &g.guide->waiting;
  }
  g.frames.emplace(g.options, parts);
  EM_ASM({ if (Module.onGameStart) Module.onGameStart(); });
  // One frame per animation frame; main returns to the browser here.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
  return 0;
}

int main(int argc, char** argv) {
  // A page has no terminal: whatever stops the start is said in the console.
  try {
    return Start(argc, argv);
  } catch (const std::exception& e) {
    End(3, std::string("the game could not start: ") + e.what());
    return 3;
  }
}
