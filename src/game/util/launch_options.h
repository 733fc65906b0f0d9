// What the player asked for on the command line that game code must know:
// set once by the app before the first scene loads, read by the scenes.
#pragma once

namespace Veltrane {

struct LaunchOptions {
  bool debug = false;       // the menu offers its debug window
  bool showFps = false;     // the frame-rate display is shown
  bool adsEnabled = true;   // adverts may be requested and shown
  bool verbose = false;     // information-level log lines reach stderr
};

// The one instance of the running game (tests may change and restore it).
inline LaunchOptions& Launch() {
  static LaunchOptions options;
  return options;
}

}  // namespace Veltrane
