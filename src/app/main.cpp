// The game's entry point: options, then the window loop (SDL2 + OpenGL) or
// the headless loop, both able to play a script, take screenshots and time
// frames.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl/frame_pacer.h"
#include "backends/gl/gl_renderer.h"
#include "backends/gl/offscreen_gl.h"
#include "backends/gl/png_file.h"
#include "backends/sdl/run_script.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptic.h"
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
#include "engine/platform/vibrator.h"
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

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
double MillisecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr float kFixedFrameTime = 1.f / 60.f;
// A window without focus holds the game still and draws this often, so an
// uncovered window still shows it.
constexpr double kBackgroundFrameSeconds = 0.5;
constexpr int kWindowIconSize = 64;

using app::Options;

// Hands stage (level, stage) to the scene's stage manager before its first
// frame, as the menu does when a stage is chosen. Answers why not when the
// stage table has no such stage or its file could not be loaded.
std::string HandOverStage(engine::Engine& eng, int level, int stage) {
  const std::string place = std::to_string(level + 1) + "-" + std::to_string(stage + 1);
  // The table the scenes use, loaded once per engine.
  const auto& table = content::GameAssets::Of(eng).stageTable();
  if (!table || !table->ExistStageData(level, stage)) return "there is no stage " + place;
  const auto data = table->GetStageDataByIndex(level, stage);
  if (data && !data->Loaded()) return "stage " + place + " cannot be loaded: " + data->loadError;
  engine::GameObject* holder = eng.FindWithTag("StageManager");
  auto* manager = holder ? holder->GetComponent<Veltrane::StageManager>() : nullptr;
  if (!manager) return "there is no stage " + place;
  manager->SetStageInfo(data, level, stage);
  return {};
}

// The autoplay taps through the pointer of whichever loop runs.
class HostPointer : public solver::PointerHost {
 public:
  explicit HostPointer(engine::script::Host& host) : m_host(host) {}
  void Press(const engine::Vector2& p) override { m_host.Press(p); }
  void Release() override { m_host.Release(); }

 private:
  engine::script::Host& m_host;
};

// Why the game could not start: one line on stderr, and in the log file for
// a player who started it from the desktop and never sees stderr.
void Refuse(engine::LogFile& log, const std::string& why) {
  std::fprintf(stderr, "glintmaze: %s\n", why.c_str());
  log.Write(engine::LogLevel::Error, why);
}

// Frame times of a benchmark run, reported as the two figures asked for.
void PrintFrameTimes(std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  const double median = n % 2 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
  const size_t p99 = std::min(n - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1);
  std::printf("median frame ms: %.3f\n", median);
  std::printf("p99 frame ms: %.3f\n", ms[p99]);
  std::fflush(stdout);
}

// How many frames a run lasts; -1 for as long as the window stays open or
// the script goes on. A benchmark with a script times its frames once the
// script has taken the game to the screen to measure, so it counts them
// itself.
int FrameLimit(const Options& opt, int otherwise) {
  if (opt.benchmarkFrames > 0) return opt.scriptPath.empty() ? opt.benchmarkFrames : -1;
  if (opt.frames) return *opt.frames;
  if (!opt.screenshotPath.empty()) return 120;
  return otherwise;
}

// A screenshot asked for and not written fails the run, so a test or a
// bug report never mistakes a missing picture for a good one.
int ExitCode(const Options& opt, const engine::script::Runner* script, bool shotTaken) {
  if (script && script->failedScreenshots() > 0) return 1;
  if (!opt.screenshotPath.empty() && !shotTaken) {
    std::fprintf(stderr, "glintmaze: the screenshot %s was not written\n", opt.screenshotPath.c_str());
    return 1;
  }
  return 0;
}

// Without a sound device the frame loop runs the mixer itself, so a sound
// still ends when it would have.
class SilentMix {
 public:
  void Advance(engine::Mixer& mixer, float seconds) {
    m_owed += static_cast<double>(seconds) * mixer.sampleRate();
    auto frames = static_cast<long long>(m_owed);
    m_owed -= static_cast<double>(frames);
    while (frames > 0) {
      const int chunk = static_cast<int>(std::min<long long>(frames, kChunk));
      mixer.Mix(m_scratch.data(), chunk);
      frames -= chunk;
    }
  }

 private:
  static constexpr int kChunk = 1024;
  double m_owed = 0.0;
  std::array<float, 2 * kChunk> m_scratch{};
};

// Draws the engine's world and saves it as a PNG: the part of a screenshot
// both loops share.
bool SaveFrame(unsigned framebuffer, int width, int height, const std::string& path) {
  std::vector<uint8_t> pixels;
  if (!engine::gl::ReadPixels(framebuffer, width, height, pixels)) {
    engine::Log::Write(engine::LogLevel::Warning, "Warning - Screenshot() - Cannot read the frame for " + path + "...");
    return false;
  }
  return engine::gl::WritePng(path, width, height, pixels);
}

// The `controls` and `wait-for` script commands, the same in both loops.
bool SaveControls(engine::Engine& eng, const std::string& path) {
  const std::string text = engine::ui::FormatControls(engine::ui::InteractiveControls(eng), eng.screen().width,
                                                      eng.screen().height);
  const engine::Files::Result written = engine::Files::Write(path, text);
  if (written) return true;
  engine::Log::Write(engine::LogLevel::Warning, "Warning - Script() - Cannot write the controls: " + written.why + "...");
  return false;
}

// --- the window ------------------------------------------------------------

class WindowHost : public engine::script::Host {
 public:
  WindowHost(engine::Engine& engine, engine::sdl::SdlWindow& window) : m_engine(engine), m_window(window) {}
  void Press(const engine::Vector2& p) override { m_engine.input().PointerPress(p); }
  void Move(const engine::Vector2& p) override { m_engine.input().PointerMove(p); }
  void Release() override { m_engine.input().PointerRelease(m_engine.input().pointerPosition()); }
  bool Screenshot(const std::string& path) override {
    // The frame is drawn and not yet swapped: its back buffer is the picture.
    return SaveFrame(0, m_window.drawableWidth(), m_window.drawableHeight(), path);
  }
  int screenHeight() const override { return m_window.drawableHeight(); }
  bool WriteControls(const std::string& path) override { return SaveControls(m_engine, path); }
  bool IsShown(const std::string& name) const override { return engine::ui::IsShown(m_engine, name); }

 private:
  engine::Engine& m_engine;
  engine::sdl::SdlWindow& m_window;
};

int RunWindow(const Options& opt, engine::Engine& eng, engine::sdl::SdlWindow& window, engine::gl::GlRenderer& renderer,
              engine::sdl::SdlAudioDevice& audio, engine::script::Runner* script, solver::Autoplay* autoplay) {
  const bool fixedStep = script || autoplay || !opt.screenshotPath.empty() || opt.benchmarkFrames > 0;
  const int frameLimit = FrameLimit(opt, -1);
  engine::RenderList list;
  engine::MeshLibrary& meshes = eng.Get<engine::MeshLibrary>();
  engine::TextureLibrary& textures = eng.Get<engine::TextureLibrary>();
  engine::sdl::FramePacer pacer;
  SilentMix silent;
  WindowHost host(eng, window);
  HostPointer pointer(host);
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(std::max(opt.benchmarkFrames, 0)));
  bool shotTaken = false;
  Clock::time_point last = Clock::now();

  for (int frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
    const Clock::time_point start = Clock::now();
    const bool timed = opt.benchmarkFrames > 0 && (!script || script->finished());
    if (!window.PumpEvents(eng.input())) break;
    // Sound stops while the game is in the background, device or not.
    if (bool focused = true; window.TakeFocusChange(focused) && audio.IsOpen()) audio.SetPaused(!focused);
    eng.screen().width = window.drawableWidth();
    eng.screen().height = window.drawableHeight();
    eng.screen().dpi = window.dpi();
    // In the background the game's clock stops: no frame runs, and the
    // picture is redrawn twice a second until focus comes back. Runs
    // that step a fixed time go on regardless.
    if (!fixedStep && !window.focused()) {
      list.Collect(eng);
      renderer.Render(list, meshes, textures, 0, window.drawableWidth(), window.drawableHeight());
      window.Swap();
      window.WaitForEvent(kBackgroundFrameSeconds);
      last = Clock::now();
      continue;
    }

    float dt = kFixedFrameTime;
    if (!fixedStep && frame > 0)
      dt = std::clamp(static_cast<float>(MillisecondsBetween(last, start) / 1000.0), 0.f, 0.1f);
    last = start;
    eng.Step(dt);
    if (!audio.IsOpen() && window.focused()) silent.Advance(eng.Get<engine::Mixer>(), dt);

    list.Collect(eng);
    renderer.Render(list, meshes, textures, 0, window.drawableWidth(), window.drawableHeight());

    if (script) script->AfterFrame(host);
    if (autoplay) autoplay->AfterFrame(eng, pointer);
    if (!opt.screenshotPath.empty() && frame + 1 == frameLimit) shotTaken = host.Screenshot(opt.screenshotPath);
    // Without vblank a swap returns at once while the GPU is still busy;
    // a timed frame must include all of its drawing.
    if (opt.benchmarkFrames > 0) glFinish();
    window.Swap();
    const Clock::time_point end = Clock::now();
    if (frame == 0) {
      engine::startup::Mark("first frame");
      engine::startup::Report();
    }
    if (frame == 0 && opt.benchmarkFrames > 0)
      std::fprintf(stderr, "glintmaze: first frame drawn %.1f ms after start, renderer %s\n",
                   MillisecondsBetween(g_processStart, end), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (timed) frameMs.push_back(MillisecondsBetween(start, end));
    if (timed && static_cast<int>(frameMs.size()) >= opt.benchmarkFrames) break;
    if (script && script->quitRequested()) break;
    if (autoplay && autoplay->finished()) break;
    if (opt.benchmarkFrames > 0) continue;  // as fast as frames go
    const double sleep =
        pacer.After(Seconds(end), MillisecondsBetween(start, end) / 1000.0, eng.clock().targetFrameRate);
    if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
  }
  PrintFrameTimes(std::move(frameMs));
  return ExitCode(opt, script, shotTaken);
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
  bool WriteControls(const std::string& path) override { return SaveControls(m_backend.engine(), path); }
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
    return SaveFrame(m_target.framebuffer(), w, h, path);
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
  HostPointer pointer(host);
  const int frameLimit = FrameLimit(opt, script || autoplay ? -1 : 120);
  bool shotTaken = false;
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(std::max(opt.benchmarkFrames, 0)));
  engine::RenderList list;

  for (int frame = 0; frameLimit < 0 || frame < frameLimit; ++frame) {
    const Clock::time_point start = Clock::now();
    const bool timed = opt.benchmarkFrames > 0 && (!script || script->finished());
    backend.Step(1);
    if (frame == 0) {
      engine::startup::Mark("first frame");
      engine::startup::Report();
    }
    if (timed) {
      // What a frame costs short of the GPU: the game and the draw list.
      list.Collect(eng);
      frameMs.push_back(MillisecondsBetween(start, Clock::now()));
      if (static_cast<int>(frameMs.size()) >= opt.benchmarkFrames) break;
    }
    if (script) script->AfterFrame(host);
    if (autoplay) autoplay->AfterFrame(eng, pointer);
    if (!opt.screenshotPath.empty() && frame + 1 == frameLimit) shotTaken = host.Screenshot(opt.screenshotPath);
    if (autoplay && autoplay->finished()) break;
    if (script && (script->quitRequested() ||
                   (script->finished() && frameLimit < 0 && !autoplay && opt.benchmarkFrames == 0)))
      break;
  }
  PrintFrameTimes(std::move(frameMs));
  return ExitCode(opt, script, shotTaken);
}

}  // namespace

int main(int argc, char** argv) {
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
  // Declared after the engine so they close before its mixer and vibrator
  // go. Without a sound device Open logs one warning and the game runs silent.
  engine::sdl::SdlAudioDevice audio;
  engine::sdl::SdlHaptic haptic;
  engine::sdl::SdlWindow window;
  engine::gl::GlRenderer renderer;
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
    window.SetIcon(kWindowIconSize, content::app_icon::Paint(kWindowIconSize));
    if (!renderer.Init()) {
      Refuse(logFile, "the window has no usable OpenGL 3.3 (see the warning above)");
      return 1;
    }
    engine::startup::Mark("GL");
    audio.Open(eng.Get<engine::Mixer>());
    haptic.Open(eng.Get<engine::Vibrator>());
    engine::startup::Mark("sound device, rumble");
    // Web pages open in the desktop's browser; headless runs only record them.
    eng.Get<engine::UrlOpener>().SetHandler(engine::OpenInSystemBrowser);
  }
  engine::headless::Config config;
  config.width = opt.width;
  config.height = opt.height;
  // The device's thread advances the mixer; the frame loop must not as well.
  config.mixAudio = !audio.IsOpen();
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
    if (const std::string why = HandOverStage(eng, opt.level, opt.stage); !why.empty()) {
      Refuse(logFile, why);
      return 2;
    }
  }
  solver::Autoplay* player = autoplay ? &*autoplay : nullptr;
  int code = opt.headless ? RunHeadless(opt, eng, backend, script ? &*script : nullptr, player)
                          : RunWindow(opt, eng, window, renderer, audio, script ? &*script : nullptr, player);
  if (player && code == 0) {
    if (player->succeeded()) {
      std::printf("autoplay: %d stage(s) cleared with %d taps\n", player->stagesCleared(), player->tapsPlayed());
    } else {
      Refuse(logFile, "autoplay: " + (player->finished() ? player->error() : std::string("stopped before the end")));
      code = 1;
    }
  }
  if (window.isOpen()) renderer.Shutdown();  // while its context is still current
  window.Close();
  // From here on the process-wide managers stay gone: teardown code that
  // reaches for one must not create it again while the engine shuts down.
  Veltrane::Utillity::SingletonQuitState::OnApplicationQuit();
  return code;
}
