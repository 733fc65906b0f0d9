// The game's entry point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/headless/headless_backend.h"
#include "backends/sdl_gl/sdl_audio.h"
#include "backends/sdl_gl/sdl_haptic.h"
#include "content/scenes.h"
#include "engine/audio/mixer.h"
#include "engine/platform/persistent_data.h"
#include "engine/platform/vibrator.h"
#include "game/util/singleton_behaviour.h"

namespace {

void PrintUsage(FILE* out) {
  std::fputs(
      "Usage: glintmaze [options]\n"
      "  --headless      run without a window, a sound device or rumble\n"
      "  --frames N      stop after N frames\n"
      "  --data-dir DIR  keep save data in DIR (GLINTMAZE_DATA_DIR overrides it)\n"
      "  --help          show this help\n",
      out);
}

bool ParseInt(const char* s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!s[0] || *end || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 120;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (a == "--headless") {
      // The only window backend so far; this also keeps the devices closed.
      headless = true;
    } else if (a == "--frames" && i + 1 < argc) {
      if (!ParseInt(argv[++i], frames)) {
        std::fprintf(stderr, "glintmaze: --frames needs a whole number, got '%s'\n", argv[i]);
        return 2;
      }
    } else if (a == "--data-dir" && i + 1 < argc) {
      if (!argv[++i][0]) {
        std::fprintf(stderr, "glintmaze: --data-dir needs a directory\n");
        return 2;
      }
      engine::PersistentData::SetDirectory(argv[i]);
    } else {
      std::fprintf(stderr, "glintmaze: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }

  engine::Engine eng;
  // Declared after the engine so they close before its mixer and vibrator
  // go. Without a sound device Open logs one warning and the game runs silent.
  engine::sdl::SdlAudioDevice audio;
  engine::sdl::SdlHaptic haptic;
  if (!headless) {
    audio.Open(eng.Get<engine::Mixer>());
    haptic.Open(eng.Get<engine::Vibrator>());
  }
  engine::headless::Config config;
  // The device's thread advances the mixer; the frame loop must not as well.
  config.mixAudio = !audio.IsOpen();
  engine::headless::HeadlessBackend backend(eng, config);
  content::RegisterScenes(eng);
  eng.sceneManager().LoadSceneNow(content::kFirstScene);
  std::printf("glintmaze: no window yet; running %d headless frames\n", frames);
  backend.Step(frames);
  // From here on the process-wide managers stay gone: teardown code that
  // reaches for one must not create it again while the engine shuts down.
  Veltrane::Utillity::SingletonQuitState::OnApplicationQuit();
  return 0;
}
