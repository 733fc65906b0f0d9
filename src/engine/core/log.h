// The platform log. Everything the game reports goes through Write; a sink
// decides where it lands (stderr by default, a capture in tests, a file in
// the shipped game).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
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
// What the default sink does with a line; sinks that add a destination call
// it so stderr keeps getting what it always got.
void WriteStderr(LogLevel level, std::string_view message);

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

// The log on disk, for the lines a player can send with a bug report. Each
// line carries a local timestamp and its level and is flushed at once, so the
// file survives a crash. The file is rotated (name.1 is the newest old one,
// up to name.<keep>) when it is opened over the size limit and whenever it
// grows past it while running, so it never fills the disk.
class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultRotateBytes = 1024 * 1024;

  explicit LogFile(std::uintmax_t rotateBytes = kDefaultRotateBytes, int keep = 3);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates `directory` with its parents and opens directory/name for
  // appending. When either cannot be made it logs one warning and answers
  // false; the game goes on without a file.
  bool Open(const std::filesystem::path& directory, const std::string& name);
  void Write(LogLevel level, std::string_view message);
  // From now on every log line goes to stderr (as the default sink sends it)
  // and to this file, until Detach, Close or destruction.
  void Attach();
  void Detach();
  void Close();

  bool isOpen() const { return m_file != nullptr; }
  const std::filesystem::path& path() const { return m_path; }

  // Where an application keeps its log: $XDG_STATE_HOME/<app> when that is
  // an absolute path, else ~/.local/state/<app>; empty without a home.
  static std::filesystem::path StateDirectory(std::string_view app);

 private:
  void Rotate();
  bool OpenCurrent();

  std::uintmax_t m_rotateBytes;
  int m_keep;
  std::filesystem::path m_path;
  std::FILE* m_file = nullptr;
  std::uintmax_t m_bytes = 0;
  bool m_attached = false;
  Log::Sink m_previous;
  std::mutex m_mutex;  // the audio thread may log too
};

}  // namespace engine
