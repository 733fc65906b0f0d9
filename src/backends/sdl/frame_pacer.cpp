#include "backends/sdl/frame_pacer.h"

namespace engine::sdl {

double FramePacer::After(double now, double busySeconds, int targetFrameRate) {
  const double period = 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
  m_busyAverage = m_busyAverage * 0.9 + busySeconds * 0.1;
  // Frames that already take a whole period (the swap waits for the
  // display, or the work is that heavy) need no sleep on top.
  if (m_busyAverage >= 0.85 * period) {
    m_next = now + period;
    return 0.0;
  }
  // Far behind (a hitch, a dragged window): start the schedule again
  // rather than rushing frames to catch up.
  if (m_next < 0.0 || now > m_next + period) m_next = now;
  const double sleep = m_next > now ? m_next - now : 0.0;
  m_next += period;
  return sleep;
}

}  // namespace engine::sdl
