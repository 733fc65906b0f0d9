// The game's entry point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/headless/headless_backend.h"
#include "content/scenes.h"

namespace {

void PrintUsage(FILE* out) {
  std::fputs(
      "Usage: glintmaze [options]\n"
      "  --headless      run without a window\n"
      "  --frames N      stop after N frames\n"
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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      PrintUsage(stdout);
      return 0;
    } else if (a == "--headless") {
      // The only backend so far.
    } else if (a == "--frames" && i + 1 < argc) {
      if (!ParseInt(argv[++i], frames)) {
        std::fprintf(stderr, "glintmaze: --frames needs a whole number, got '%s'\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "glintmaze: unknown option '%s' (see --help)\n", a.c_str());
      return 2;
    }
  }

  engine::Engine eng;
  engine::headless::HeadlessBackend backend(eng);
  content::RegisterScenes(eng);
  eng.sceneManager().LoadSceneNow(content::kFirstScene);
  std::printf("glintmaze: no window yet; running %d headless frames\n", frames);
  backend.Step(frames);
  return 0;
}
