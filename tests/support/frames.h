// Frame arithmetic for a world stepped by the headless backend at 60 fps.
#pragma once

namespace testing_support {

inline constexpr float kDt = 1.f / 60.f;

// Frames until a timer summed in single precision reaches `seconds`, the
// way the game's timers add up the frame times.
inline int FramesToReach(float seconds) {
  float t = 0.f;
  int frames = 0;
  while (t < seconds) {
    t += kDt;
    ++frames;
  }
  return frames;
}

}  // namespace testing_support
