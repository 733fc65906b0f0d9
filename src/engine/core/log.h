// The platform log. Everything the game reports goes through Write; a sink
// decides where it lands (stderr by default, a capture in tests, a file in
// the shipped game).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view message);
// Installs a sink and returns the previous one. An empty sink restores the
// default stderr sink.
Sink SetSink(Sink sink);
// The default sink prints lines at or above this level (Warning unless set).
void SetStderrLevel(LogLevel level);

}  // namespace Log

// Collects every log line while it lives; for tests and tools.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return m_lines; }
  // How many captured lines are exactly `text`.
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { m_lines.clear(); }

 private:
  std::vector<Line> m_lines;
  Log::Sink m_previous;
};

}  // namespace engine
