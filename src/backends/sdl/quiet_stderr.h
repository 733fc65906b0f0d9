// Points stderr at /dev/null for a scope. Probing for devices makes system
// libraries print screenfuls of their own (ALSA, libwayland) when there is
// nothing to find; SDL's error string says the same in one line, which the
// caller reports once the scope has ended.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace engine::sdl {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int m_saved = -1;
};

}  // namespace engine::sdl
