#include "app/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_renderer.h"
#include "backends/sdl/run_script.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_haptic.h"
#include "backends/sdl/sdl_window.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/startup_timer.h"
#include "engine/platform/vibrator.h"
#include "engine/render/mesh_library.h"
#include "engine/render/texture_library.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFixedFrameTime = 1.f / 60.f;
// A window without focus holds the game still and draws this often, so an
// uncovered window still shows it.
constexpr double kBackgroundFrameSeconds = 0.5;
// How often free heap pages go back to the system when a frame has this
// much time to spare (see Run).
constexpr int kFramesBetweenTrims = 60;
constexpr double kTrimSlackSeconds = 0.004;
// After the renderer builds a set of programs, the driver compiles their
// variants over the next frames, each with scratch of its own.
constexpr int kTrimFramesAfterSetBuild = 12;

double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
double MillisecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// How many frames a run lasts; -1 for as long as the window stays open or
// the script goes on. A benchmark with a script counts its timed frames
// itself.
int FrameLimit(const Options& opt, int otherwise) {
  if (opt.benchmarkFrames > 0) return opt.scriptPath.empty() ? opt.benchmarkFrames : -1;
  if (opt.frames) return *opt.frames;
  if (!opt.screenshotPath.empty()) return 120;
  return otherwise;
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

}  // namespace

// The autoplay taps through the same hands as the script.
class FrameRunner::Pointer : public solver::PointerHost {
 public:
  explicit Pointer(engine::script::Host& host) : m_host(host) {}
  void Press(const engine::Vector2& p) override { m_host.Press(p); }
  void Release() override { m_host.Release(); }

 private:
  engine::script::Host& m_host;
};

FrameRunner::FrameRunner(const Options& options, const FrameParts& parts)
    : m_options(options), m_parts(parts), m_last(Clock::now()) {
  const bool windowed = parts.window != nullptr;
  // Scripted, recorded and timed runs step by the same time every frame so
  // they replay alike; a player's frames follow the clock.
  m_fixedStep = !windowed || parts.script || parts.autoplay || !options.screenshotPath.empty() ||
                options.benchmarkFrames > 0;
  m_frameLimit = FrameLimit(options, windowed || parts.script || parts.autoplay ? -1 : 120);
  m_frameMs.reserve(static_cast<size_t>(std::max(options.benchmarkFrames, 0)));
  m_sceneLoadedId = parts.engine->sceneManager().AddSceneLoaded([this](const std::string&) { m_sceneBuilt = true; });
}

FrameRunner::~FrameRunner() { m_parts.engine->sceneManager().RemoveSceneLoaded(m_sceneLoadedId); }

namespace {

// Starting the game and building a scene free much of what they used on
// the way (and the GL driver frees its staging copies once they are
// uploaded); glibc keeps such pages inside its heaps, so the footprint
// only ever grows, scene after scene, unless they are handed back. Done
// after the frame is shown, where its cost (a walk of the free lists) is
// not in the frame.
void GiveBackFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

// A painted sprite needs no CPU copy once the GPU holds one: it is painted
// again should the GPU need it anew. Looked at only after frames that made
// GPU copies.
void FrameRunner::ReleaseUploadedTextures() {
  const engine::gl::GlRenderer* renderer = m_parts.renderer;
  if (renderer->textureUploads() == m_uploadsSeen) return;
  m_uploadsSeen = renderer->textureUploads();
  m_parts.engine->Get<engine::TextureLibrary>().ReleaseCopies(
      [renderer](engine::TextureHandle h, uint32_t revision) { return renderer->HoldsTexture(h.id, revision); });
}

bool FrameRunner::Run() {
  if (m_over || (m_frameLimit >= 0 && m_frame >= m_frameLimit)) return false;
  engine::Engine& eng = *m_parts.engine;
  engine::sdl::SdlWindow* window = m_parts.window;
  engine::script::Runner* script = m_parts.script;
  const bool benchmark = m_options.benchmarkFrames > 0;
  // A benchmark with a script times its frames once the script has taken
  // the game to the screen to measure.
  const bool timed = benchmark && (!script || script->finished());
  const Clock::time_point start = Clock::now();
  m_pause = 0.0;

  bool soundDevice = false;
  if (window) {
    if (!window->PumpEvents(eng.input())) {
      m_over = true;
      return false;
    }
    // The sound device may still be being found; until then the game runs
    // as if silent. Rumble is probed only after that search, since SDL's
    // subsystems must not start on two threads at once.
    soundDevice = m_parts.audio && m_parts.audio->Poll();
    if (m_parts.haptic && !m_hapticTried && !(m_parts.audio && m_parts.audio->opening())) {
      m_hapticTried = true;
      m_parts.haptic->Open(eng.Get<engine::Vibrator>());
    }
    // Sound stops while the game is in the background, device or not.
    if (bool focused = true; window->TakeFocusChange(focused) && m_parts.audio) m_parts.audio->SetPaused(!focused);
    eng.screen().width = window->drawableWidth();
    eng.screen().height = window->drawableHeight();
    eng.screen().dpi = window->dpi();
    // In the background the game's clock stops: no frame runs, and the
    // picture is redrawn twice a second until focus comes back. Runs that
    // step a fixed time go on regardless.
    if (!m_fixedStep && !window->focused()) {
      if (m_parts.renderer) {
        m_list.Collect(eng);
        m_parts.renderer->Render(m_list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(), 0,
                                 window->drawableWidth(), window->drawableHeight());
      }
      window->Swap();
      window->WaitForEvent(kBackgroundFrameSeconds);
      m_last = Clock::now();
      ++m_frame;
      return true;
    }
  }

  float dt = kFixedFrameTime;
  if (!m_fixedStep && m_frame > 0)
    dt = std::clamp(static_cast<float>(MillisecondsBetween(m_last, start) / 1000.0), 0.f, 0.1f);
  m_last = start;
  eng.Step(dt);
  if (!soundDevice && (!window || window->focused())) m_silent.Advance(eng.Get<engine::Mixer>(), dt);
  if (m_frame == 0 && !window) {
    engine::startup::Mark("first frame");
    engine::startup::Report();
  }

  if (window && m_parts.renderer) {
    m_list.Collect(eng);
    m_parts.renderer->Render(m_list, eng.Get<engine::MeshLibrary>(), eng.Get<engine::TextureLibrary>(), 0,
                             window->drawableWidth(), window->drawableHeight());
    ReleaseUploadedTextures();
  } else if (timed) {
    // Headless, a frame costs the game and the draw list short of the GPU.
    m_list.Collect(eng);
    m_frameMs.push_back(MillisecondsBetween(start, Clock::now()));
    if (static_cast<int>(m_frameMs.size()) >= m_options.benchmarkFrames) {
      ++m_frame;
      m_over = true;
      return true;
    }
  }

  engine::script::Host& host = *m_parts.host;
  if (script) script->AfterFrame(host);
  if (m_parts.autoplay && !(m_parts.autoplayHeld && *m_parts.autoplayHeld)) {
    Pointer pointer(host);
    m_parts.autoplay->AfterFrame(eng, m_parts.autoplayPointer ? *m_parts.autoplayPointer : pointer);
  }
  if (!m_options.screenshotPath.empty() && m_frame + 1 == m_frameLimit)
    m_shotTaken = host.Screenshot(m_options.screenshotPath);
  if (window) {
    // Without vblank a swap returns at once while the GPU is still busy;
    // a timed frame must include all of its drawing.
    if (benchmark) {
#ifdef __EMSCRIPTEN__
      // WebGL's finish does not wait; reading a pixel back does.
      unsigned char pixel[4];
      glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
      glFinish();
#endif
    }
    window->Swap();
    const Clock::time_point end = Clock::now();
    if (m_frame == 0) {
      engine::startup::Mark("first frame");
      engine::startup::Report();
    }
    if (m_frame == 0 && benchmark)
      std::fprintf(stderr, "glintmaze: first frame drawn %.1f ms after start, renderer %s\n",
                   MillisecondsBetween(m_parts.processStart, end),
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (timed) {
      m_frameMs.push_back(MillisecondsBetween(start, end));
      if (static_cast<int>(m_frameMs.size()) >= m_options.benchmarkFrames) m_over = true;
    }
    if (!benchmark)  // a benchmark runs as fast as frames go
      m_pause = m_pacer.After(Seconds(end), MillisecondsBetween(start, end) / 1000.0, eng.clock().targetFrameRate);
  }
  // The GL driver also compiles new shader variants as new sights come up
  // (confetti, a panel) and frees the compiler's scratch, so a calm frame
  // with time to spare before the next one hands pages back now and then.
  // Handed back each frame while a new set of programs comes into use,
  // the pages of one frame's scratch are not added to the next one's.
  ++m_framesSinceTrim;
  if (m_parts.renderer && m_parts.renderer->programSetBuilds() != m_setBuildsSeen) {
    m_setBuildsSeen = m_parts.renderer->programSetBuilds();
    m_trimFramesLeft = kTrimFramesAfterSetBuild;
  }
  const bool settling = m_trimFramesLeft > 0;
  if (settling) --m_trimFramesLeft;
  if (window && (m_frame == 0 || m_sceneBuilt || settling ||
                 (m_framesSinceTrim >= kFramesBetweenTrims && m_pause >= kTrimSlackSeconds))) {
    GiveBackFreePages();
    m_framesSinceTrim = 0;
  }
  m_sceneBuilt = false;
  ++m_frame;

  if (script && (script->quitRequested() ||
                 (!window && script->finished() && m_frameLimit < 0 && !m_parts.autoplay && !benchmark)))
    m_over = true;
  if (m_parts.autoplay && m_parts.autoplay->finished()) m_over = true;
  return true;
}

double FrameRunner::PauseAfterFrame() const { return m_pause; }

int FrameRunner::Finish() {
  PrintFrameTimes(std::move(m_frameMs));
  m_frameMs.clear();
  if (m_parts.script && m_parts.script->failedScreenshots() > 0) return 1;
  // A screenshot asked for and not written fails the run, so a test or a
  // bug report never mistakes a missing picture for a good one.
  if (!m_options.screenshotPath.empty() && !m_shotTaken) {
    std::fprintf(stderr, "glintmaze: the screenshot %s was not written\n", m_options.screenshotPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
