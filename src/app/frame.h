// One frame of the game, the same for every loop that drives it: the
// desktop window's, the headless one and the browser's animation frames.
// A frame pumps input, steps the game, runs the mixer when no sound device
// does, collects and renders the draw list, runs the script or the
// autoplay, takes the asked-for screenshot and presents. The loops differ
// only in what comes between frames (a sleep, nothing, the browser).
#pragma once

#include <cstdint>

#include <chrono>
#include <vector>

#include "app/options.h"
#include "backends/sdl/frame_pacer.h"
#include "engine/audio/silent_output.h"
#include "engine/render/render_list.h"
#include "solver/autoplay.h"

namespace engine {
class Engine;
}
namespace engine::script {
class Host;
class Runner;
}  // namespace engine::script
namespace engine::sdl {
class SdlWindow;
class SdlAudioDevice;
class SdlHaptic;
}  // namespace engine::sdl
namespace engine::gl {
class GlRenderer;
}

namespace app {

// What a run has; a loop without a window leaves window, renderer and
// audio null and draws only for screenshots (through its host).
struct FrameParts {
  engine::Engine* engine = nullptr;
  engine::script::Host* host = nullptr;  // the script's and the autoplay's hands
  engine::sdl::SdlWindow* window = nullptr;
  engine::gl::GlRenderer* renderer = nullptr;
  engine::sdl::SdlAudioDevice* audio = nullptr;
  // Opened once the sound device's background search is over (see Run).
  engine::sdl::SdlHaptic* haptic = nullptr;
  engine::script::Runner* script = nullptr;
  solver::Autoplay* autoplay = nullptr;
  // Where the autoplay's taps go; null: through `host`, as a player's would.
  solver::PointerHost* autoplayPointer = nullptr;
  // While this is true the autoplay waits (its taps are still being made).
  const bool* autoplayHeld = nullptr;
  // When the process started, for the first frame's report.
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

class FrameRunner {
 public:
  FrameRunner(const Options& options, const FrameParts& parts);
  ~FrameRunner();
  FrameRunner(const FrameRunner&) = delete;
  FrameRunner& operator=(const FrameRunner&) = delete;

  // Runs one frame. False once the run is over: the window closed, the
  // frame limit reached, the script quit or the autoplay done; no frame
  // runs then.
  bool Run();
  // How long to wait before the next frame to keep the game's frame rate:
  // zero for runs that step at a fixed time or as fast as they can.
  double PauseAfterFrame() const;
  // Prints a benchmark's frame times and answers the exit code.
  int Finish();

  int framesRun() const { return m_frame; }

 private:
  class Pointer;
  void ReleaseUploadedTextures();

  const Options& m_options;
  FrameParts m_parts;
  bool m_fixedStep = false;
  int m_frameLimit = -1;
  int m_frame = 0;
  bool m_over = false;
  bool m_shotTaken = false;
  bool m_hapticTried = false;
  // Set when a scene has been built during the frame; see Run.
  bool m_sceneBuilt = false;
  int m_framesSinceTrim = 0;
  int m_sceneLoadedId = -1;
  uint64_t m_uploadsSeen = 0;
  int m_setBuildsSeen = 0;
  int m_trimFramesLeft = 0;  // frames still to trim after a set of programs was built
  double m_pause = 0.0;
  std::chrono::steady_clock::time_point m_last;
  engine::RenderList m_list;
  engine::SilentOutput m_silent;
  engine::sdl::FramePacer m_pacer;
  std::vector<double> m_frameMs;
};

}  // namespace app
