// The game's entry point: options, then the window loop (SDL2 + OpenGL) or
// the headless loop, both able to play a script, take screenshots and time
// frames.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/frame.h"
#include "app/hosts.h"
#include "app/options.h"
#include "backends/headless/headless_backend.h"
#include "backends/gl/gl_api.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/offscreen_gl.h"
#include "backends/gl/png_file.h"
#include "backends/sdl/run_script.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptic.h"
#include "backends/sdl/sdl_open_url.h"
#include "backends/sdl/sdl_window.h"
#include "content/app_icon.h"
#include "content/scenes.h"
#include "content/templates.h"
#include "solver/autoplay.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/startup_timer.h"
#include "engine/platform/open_url.h"
#include "engine/platform/files.h"
#include "engine/platform/persistent_data.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_list.h"
#include "engine/render/texture_library.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_report.h"
#include "game/play/stage_manager.h"
#include "game/stage/assets_dir.h"
#include "game/stage/stage_io.h"
#include "game/util/launch_options.h"
#include "game/util/singleton_behaviour.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_processStart = engine::startup::ProcessStart();

constexpr int kWindowIconSize = 64;

using app::Options;

// Why the game could not start: one line on stderr, and in the log file for
// a player who started it from the desktop and never sees stderr.
void Refuse(engine::LogFile& log, const std::string& why) {
  std::fprintf(stderr, "glintmaze: %s\n", why.c_str());
  log.Write(engine::LogLevel::Error, why);
}

// --- the window ------------------------------------------------------------

int RunWindow(const Options& opt, engine::Engine& eng, engine::sdl::SdlWindow& window, engine::gl::GlRenderer& renderer,
              engine::sdl::SdlAudioDevice& audio, engine::sdl::SdlHaptic& haptic, engine::script::Runner* script,
              solver::Autoplay* autoplay) {
  app::WindowHost host(eng, window);
  app::FrameParts parts;
  parts.engine = &eng;
  parts.host = &host;
  parts.window = &window;
  parts.renderer = &renderer;
  parts.audio = &audio;
  parts.haptic = &haptic;
  parts.script = script;
  parts.autoplay = autoplay;
  parts.processStart = g_processStart;
  app::FrameRunner frames(opt, parts);
  while (frames.Run())
    if (const double pause = frames.PauseAfterFrame(); pause > 0.0)
      std::this_thread::sleep_for(std::chrono::duration<double>(pause));
  return frames.Finish();
}

// --- headless ----------------------------------------------------------------

// Screenshots of a headless run draw through an offscreen GL context, made
// on the first screenshot.
class HeadlessHost : public engine::script::Host {
 public:
  explicit HeadlessHost(engine::headless::HeadlessBackend& backend) : m_backend(backend) {}
  ~HeadlessHost() override {
    if (m_context.valid() && m_context.MakeCurrent()) {
      m_target.Release();
      m_renderer.Shutdown();
    }
  }
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  void Press(const engine::Vector2& p) override { m_backend.Press(p.x, p.y); }
  void Move(const engine::Vector2& p) override { m_backend.Move(p.x, p.y); }
  void Release() override { m_backend.Release(); }
  int screenHeight() const override { return m_backend.engine().screen().height; }
  bool WriteControls(const std::string& path) override { return app::SaveControls(m_backend.engine(), path); }
  bool IsShown(const std::string& name) const override { return engine::ui::IsShown(m_backend.engine(), name); }

  bool Screenshot(const std::string& path) override {
    if (!Ready()) {
      engine::Log::Write(engine::LogLevel::Warning, "Warning - HeadlessHost::Screenshot() - No OpenGL context for " +
                                                        path + " (" + m_why + ")...");
      return false;
    }
    engine::Engine& eng = m_backend.engine();
    const int w = eng.screen().width, h = eng.screen().height;
    if (!m_target.Resize(w, h)) {
      engine::Log::Write(engine::LogLevel::Warning, "Warning - HeadlessHost::Screenshot() - No " + std::to_string(w) +
                                                        "x" + std::to_string(h) + " frame buffer for " + path + "...");
      return false;
    }
    m_list.Collect(eng);
    m_renderer.Render(m_list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(), m_target.framebuffer(),
                      w, h);
    return app::SaveFrame(m_target.framebuffer(), w, h, path);
  }

 private:
  bool Ready() {
    if (!m_tried) {
      m_tried = true;
      if (m_context.Create(m_why) && !m_renderer.Init()) m_why = "no usable OpenGL 3.3";
    }
    return m_context.valid() && m_renderer.initialized() && m_context.MakeCurrent();
  }

  engine::headless::HeadlessBackend& m_backend;
  engine::gl::OffscreenContext m_context;
  engine::gl::GlRenderer m_renderer;
  engine::gl::RenderTarget m_target;
  engine::RenderList m_list;
  bool m_tried = false;
  std::string m_why;
};

int RunHeadless(const Options& opt, engine::Engine& eng, engine::headless::HeadlessBackend& backend,
                engine::script::Runner* script, solver::Autoplay* autoplay) {
  HeadlessHost host(backend);
  app::FrameParts parts;
  parts.engine = &eng;
  parts.host = &host;
  parts.script = script;
  parts.autoplay = autoplay;
  parts.processStart = g_processStart;
  app::FrameRunner frames(opt, parts);
  while (frames.Run()) {
  }
  return frames.Finish();
}

// glibc gives each thread that allocates a heap of its own, which suits
// servers. The game's other threads (the GL driver's, the sound's, the
// loaders') allocate little, and what they free in a heap of their own is
// seldom handed back; one heap keeps a megabyte or so off the footprint.
// Set before any thread starts.
void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  TuneAllocator();
  const app::CommandLine cmd = app::ParseCommandLine(argc, argv);
  switch (cmd.action) {
    case app::CommandLine::Action::Help:
      app::PrintUsage(stdout);
      return 0;
    case app::CommandLine::Action::Version:
      std::printf("%s\n", app::VersionLine().c_str());
      return 0;
    case app::CommandLine::Action::Fail:
      std::fprintf(stderr, "glintmaze: %s\n", cmd.error.c_str());
      return 2;
    case app::CommandLine::Action::Run:
      break;
  }
  const Options& opt = cmd.options;
  // The window's icon is painted meanwhile the window opens (a few ms of
  // arithmetic that would otherwise come before the first frame).
  std::future<std::vector<uint8_t>> icon;
  if (!opt.headless) icon = std::async(std::launch::async, content::app_icon::Paint, kWindowIconSize);
  Veltrane::Launch().debug = opt.debug;
  Veltrane::Launch().showFps = opt.showFps;
  Veltrane::Launch().adsEnabled = opt.adsEnabled;
  Veltrane::Launch().verbose = opt.verbose;
  if (!opt.dataDir.empty()) engine::PersistentData::SetDirectory(opt.dataDir);
  // A folder the player named must serve; one line, before anything starts.
  if (const std::string problem = engine::PersistentData::ChosenProblem(); !problem.empty()) {
    std::fprintf(stderr, "glintmaze: %s\n", problem.c_str());
    return 2;
  }

  // A bad script is reported before anything starts.
  std::optional<engine::script::Runner> script;
  if (!opt.scriptPath.empty()) {
    std::vector<engine::script::Command> commands;
    std::string error;
    if (!engine::script::Load(opt.scriptPath, commands, error)) {
      std::fprintf(stderr, "glintmaze: script %s\n", error.c_str());
      return 2;
    }
    script.emplace(std::move(commands));
  }

  // The log on disk, for bug reports. It outlives the engine so teardown
  // warnings reach it too; without it the game goes on with stderr alone.
  if (opt.verbose) engine::Log::SetStderrLevel(engine::LogLevel::Info);
  engine::LogFile logFile;
  if (const std::filesystem::path dir = engine::LogFile::StateDirectory("glintmaze"); dir.empty())
    engine::Log::Write(engine::LogLevel::Warning,
                       "Warning - main() - No home directory for the log file; the log goes to stderr only...");
  else if (logFile.Open(dir, "glintmaze.log"))
    logFile.Attach();
  engine::Log::Write(engine::LogLevel::Info,
                     app::VersionLine() + " starts; assets in " + Veltrane::AssetsDirectory().string());
  // The shipped fonts are read from the same folder as the rest of the data.
  engine::ui::Fonts::SetAssetsDirectory(Veltrane::AssetsDirectory());

  engine::Engine eng;
  eng.random().InitState(app::LaunchSeed(opt, std::random_device{}()));
  engine::sdl::SdlWindow window;
  engine::gl::GlRenderer renderer;
  // Declared after the engine so they close before its mixer and vibrator
  // go, and after the window so a device search still under way ends before
  // the window's subsystems stop. Without a sound device the game runs
  // silent after one warning.
  engine::sdl::SdlAudioDevice audio;
  engine::sdl::SdlHaptic haptic;
  if (!opt.headless) {
    // The window comes first: without one the game says so and nothing else.
    engine::sdl::WindowOptions wo;
    wo.width = opt.width;
    wo.height = opt.height;
    wo.fitDisplay = !opt.windowSizeGiven;
    wo.fullscreen = opt.fullscreen;
    wo.vsync = opt.benchmarkFrames == 0;
    std::string error;
    engine::startup::Mark("options and log");
    switch (window.Open(wo, error)) {
      case engine::sdl::SdlWindow::OpenResult::Ok:
        engine::startup::Mark("window");
        break;
      case engine::sdl::SdlWindow::OpenResult::NoDisplay:
        Refuse(logFile, "no display available (set DISPLAY or use --headless)");
        return 1;
      case engine::sdl::SdlWindow::OpenResult::Failed:
        Refuse(logFile, error);
        return 1;
    }
    window.SetIcon(kWindowIconSize, icon.get());
    if (!renderer.Init()) {
      Refuse(logFile, "the window has no usable OpenGL 3.3 (see the warning above)");
      return 1;
    }
    engine::startup::Mark("GL");
    // Found while the first scene is built; the frames take it over (and
    // then probe for rumble) when it is there.
    audio.OpenInBackground(eng.Get<engine::Mixer>());
    // Web pages open in the desktop's browser; headless runs only record them.
    eng.Get<engine::UrlOpener>().SetHandler(engine::sdl::OpenUrl);
  }
  engine::headless::Config config;
  config.width = opt.width;
  config.height = opt.height;
  // The frame loop runs the mixer itself when no device's thread does.
  config.mixAudio = false;
  engine::headless::HeadlessBackend backend(eng, config);
  content::RegisterScenes(eng);
  // A stage named on the command line starts straight in the game scene;
  // the autoplay starts at the menu, as a player does.
  std::optional<solver::Autoplay> autoplay;
  if (opt.autoplayLevel >= 0) {
    autoplay.emplace(opt.autoplayLevel, opt.autoplayStage);
    if (!autoplay->Prepare(eng)) {
      Refuse(logFile, "autoplay: " + autoplay->error());
      return 2;
    }
  }
  eng.sceneManager().LoadSceneNow(opt.level >= 0 ? content::kGameScene : content::kFirstScene);
  engine::startup::Mark("first scene");
  if (opt.level >= 0) {
    if (const std::string why = app::HandOverStage(eng, opt.level, opt.stage); !why.empty()) {
      Refuse(logFile, why);
      return 2;
    }
  }
  solver::Autoplay* player = autoplay ? &*autoplay : nullptr;
  int code = opt.headless ? RunHeadless(opt, eng, backend, script ? &*script : nullptr, player)
                          : RunWindow(opt, eng, window, renderer, audio, haptic, script ? &*script : nullptr, player);
  if (player && code == 0) {
    if (player->succeeded()) {
      std::printf("autoplay: %d stage(s) cleared with %d taps\n", player->stagesCleared(), player->tapsPlayed());
    } else {
      Refuse(logFile, "autoplay: " + (player->finished() ? player->error() : std::string("stopped before the end")));
      code = 1;
    }
  }
  // Before the window's subsystems stop: a device search may still run.
  audio.Close();
  if (window.isOpen()) renderer.Shutdown();  // while its context is still current
  window.Close();
  // From here on the process-wide managers stay gone: teardown code that
  // reaches for one must not create it again while the engine shuts down.
  Veltrane::Utillity::SingletonQuitState::OnApplicationQuit();
  return code;
}
