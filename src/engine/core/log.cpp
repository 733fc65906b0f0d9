#include "engine/core/log.h"

#include <cstdio>

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

namespace {
LogLevel g_stderrLevel = LogLevel::Warning;

void StderrSink(LogLevel level, std::string_view message) {
  if (level < g_stderrLevel) return;
  std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
  static Log::Sink sink = StderrSink;
  return sink;
}
}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) { CurrentSink()(level, message); }

Sink SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
  return previous;
}

void SetStderrLevel(LogLevel level) { g_stderrLevel = level; }

}  // namespace Log

LogCapture::LogCapture() {
  m_previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    m_lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(m_previous)); }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : m_lines) n += l.text == text;
  return n;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : m_lines) n += l.level == level;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : m_lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
