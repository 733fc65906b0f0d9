// Keeps the window's frame loop at the game's target frame rate
// (Time::targetFrameRate, 60 when it is unset). A display that paces the
// swap itself (vsync) is left to do so; where the swap returns at once, as
// under Xvfb or with vsync off, the pacer sleeps off the rest of the frame.
// It works on seconds it is given, so the loop measures and sleeps.
#pragma once

namespace engine::sdl {

class FramePacer {
 public:
  // `now`: a steady clock reading just after the frame's swap;
  // `busySeconds`: how long the frame took from its start to then (work
  // and any wait inside the swap). Answers how long to sleep before the
  // next frame starts.
  double After(double now, double busySeconds, int targetFrameRate);

 private:
  double m_next = -1.0;  // when the next frame is due
  double m_busyAverage = 0.0;
};

}  // namespace engine::sdl
