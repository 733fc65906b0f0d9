// The device's vibrator. Backends that have one install a handler; without
// one a vibration is only counted (the headless backend, desktops without
// a rumble device).
#pragma once

#include <functional>

#include "engine/core/engine.h"

namespace engine {

class Vibrator : public Subsystem {
 public:
  using Handler = std::function<void(int milliseconds)>;

  void SetHandler(Handler h) { m_handler = std::move(h); }
  void Vibrate(int milliseconds) {
    ++m_count;
    if (m_handler) m_handler(milliseconds);
  }
  int count() const { return m_count; }

 private:
  Handler m_handler;
  int m_count = 0;
};

}  // namespace engine
