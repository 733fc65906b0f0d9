// The game's single entry point for log output, at three levels. Messages
// of any streamable type are turned into text and handed to the platform
// log unchanged.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"

namespace Veltrane {

class DebugLog {
 public:
  template <class T>
  static void Log(const T& message) { Write(engine::LogLevel::Info, message); }
  template <class T>
  static void WarningLog(const T& message) { Write(engine::LogLevel::Warning, message); }
  template <class T>
  static void ErrorLog(const T& message) { Write(engine::LogLevel::Error, message); }

 private:
  template <class T>
  static void Write(engine::LogLevel level, const T& message) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      engine::Log::Write(level, std::string_view(message));
    } else {
      std::ostringstream out;
      out << message;
      engine::Log::Write(level, out.str());
    }
  }
};

}  // namespace Veltrane
