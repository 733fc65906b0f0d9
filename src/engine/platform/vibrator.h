// The device's vibrator (Engine::Get<Vibrator>()). A backend that can make
// the machine rumble installs a handler; without one a vibration is only
// recorded (the headless backend, desktops without a rumble device), which
// is also how tests see what the game asked for.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/engine.h"

namespace engine {

class Vibrator : public Subsystem {
 public:
  using Handler = std::function<void(int64_t milliseconds)>;

  // Replaces the handler; an empty one removes it. A backend that installs
  // one removes it again before it goes away.
  void SetHandler(Handler h) { m_handler = std::move(h); }
  bool hasHandler() const { return static_cast<bool>(m_handler); }

  void Vibrate(int64_t milliseconds) {
    ++m_count;
    m_lastMilliseconds = milliseconds;
    if (m_handler) m_handler(milliseconds);
  }

  // Vibrations asked for so far, and the length of the latest one.
  int count() const { return m_count; }
  int64_t lastMilliseconds() const { return m_lastMilliseconds; }

 private:
  Handler m_handler;
  int m_count = 0;
  int64_t m_lastMilliseconds = 0;
};

}  // namespace engine
