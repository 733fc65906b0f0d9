/*
 * Passes log lines through one replaceable sink and provides two classes that install their own:
 * an in-memory capture and a rotating file. SetSink returns the sink it replaces, and both classes
 * keep that one to put it back, so overlapping installs have to be undone in reverse order.
 * LogFile needs a successful Open before Attach; after a failed write it drops its file and
 * ignores lines until it is opened again.
 */
#include "engine/core/log.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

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

void StderrSink(LogLevel level, std::string_view message) { Log::WriteStderr(level, message); }

Log::Sink& CurrentSink() {
  // Built on first use, so code that logs during static initialisation already finds a working
  // sink.
  static Log::Sink sink = StderrSink;
  return sink;
}
}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view message) { CurrentSink()(level, message); }

Sink SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  // An empty sink is replaced here because Write calls the current one without checking it.
  CurrentSink() = sink ? std::move(sink) : Sink(StderrSink);
  return previous;
}

void SetStderrLevel(LogLevel level) { g_stderrLevel = level; }

void WriteStderr(LogLevel level, std::string_view message) {
  // Relies on LogLevel being declared in rising severity.
  if (level < g_stderrLevel) return;
  std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

}  // namespace Log

LogCapture::LogCapture() {
  // The previous sink is kept but not called, so captured lines do not reach stderr or a log file.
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

namespace engine {

namespace fs = std::filesystem;

// A negative keep becomes 0, which makes Rotate delete the full log instead of renaming it.
LogFile::LogFile(std::uintmax_t rotateBytes, int keep) : m_rotateBytes(rotateBytes), m_keep(keep < 0 ? 0 : keep) {}

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const fs::path& directory, const std::string& name) {
  // Reopening also detaches, so Attach must be called again afterwards.
  Close();
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory)) {
      Log::Write(LogLevel::Warning, "Warning - LogFile::Open() - Cannot create the log directory " + directory.string() +
                                        " (" + (ec ? ec.message() : std::string("not a directory")) +
                                        "); the log goes to stderr only...");
      return false;
    }
  }
  m_path = directory / name;
  const auto size = fs::file_size(m_path, ec);
  // A missing file sets ec and skips rotation. A file of exactly the limit is not rotated either.
  if (!ec && size > m_rotateBytes) Rotate();
  if (!OpenCurrent()) {
    // OpenCurrent returns right after a failed fopen, so errno still holds its reason.
    const std::string why = std::generic_category().message(errno);
    Log::Write(LogLevel::Warning, "Warning - LogFile::Open() - Cannot open the log file " + m_path.string() + " (" +
                                      why + "); the log goes to stderr only...");
    m_path.clear();
    return false;
  }
  return true;
}

bool LogFile::OpenCurrent() {
  m_file = std::fopen(m_path.c_str(), "a");
  if (!m_file) return false;
  std::error_code ec;
  const auto size = fs::file_size(m_path, ec);
  // Appending continues an existing file, so its size counts towards the limit.
  m_bytes = ec ? 0 : size;
  return true;
}

// glintmaze.log -> .1 -> .2 ... -> .<keep>, the oldest dropped. A failed
// rename only means an old file survives longer than it should.
void LogFile::Rotate() {
  std::error_code ec;
  const std::string base = m_path.string();
  if (m_keep == 0) {
    fs::remove(m_path, ec);
    return;
  }
  fs::remove(base + "." + std::to_string(m_keep), ec);
  // Counting down frees each target before it is needed: with keep 3, .3 is removed, .2 becomes
  // .3, .1 becomes .2, and the live file becomes .1. Counting up would overwrite .2 before it had
  // moved.
  for (int i = m_keep - 1; i >= 1; --i) {
    const std::string from = base + "." + std::to_string(i);
    if (fs::exists(from, ec)) fs::rename(from, base + "." + std::to_string(i + 1), ec);
  }
  fs::rename(m_path, base + ".1", ec);
}

void LogFile::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(m_mutex);
  if (!m_file) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  const int written = std::fprintf(m_file, "%s.%03d [%s] %.*s\n", stamp, static_cast<int>(ms), ToString(level),
                                   static_cast<int>(message.size()), message.data());
  bool ok = written >= 0 && std::fflush(m_file) == 0;
  if (ok) {
    m_bytes += static_cast<std::uintmax_t>(written);
    // Checked after writing, so a file can pass the limit by its last line. It is closed before
    // Rotate renames it, and OpenCurrent then starts a new one.
    if (m_bytes > m_rotateBytes) {
      std::fclose(m_file);
      m_file = nullptr;
      Rotate();
      ok = OpenCurrent();
    }
  }
  if (!ok) {
    // A full disk or a vanished folder: say so once where the player can
    // see it, then stop trying.
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    // Printed directly because m_mutex is held: Log::Write could lead back through the attached
    // sink into this method and lock it twice.
    std::fprintf(stderr, "[warning] Warning - LogFile::Write() - Cannot write %s; the log goes to stderr only...\n",
                 m_path.c_str());
  }
}

void LogFile::Attach() {
  // A second Attach would save this object's own sink as the previous one and lose the real one.
  if (m_attached || !m_file) return;
  m_previous = Log::SetSink([this](LogLevel level, std::string_view message) {
    // Stderr still applies its level threshold, while the file receives lines of every level.
    Log::WriteStderr(level, message);
    Write(level, message);
  });
  m_attached = true;
}

void LogFile::Detach() {
  if (!m_attached) return;
  Log::SetSink(std::move(m_previous));
  m_previous = nullptr;
  m_attached = false;
}

void LogFile::Close() {
  // Runs first, so the log no longer routes lines here when the file closes.
  Detach();
  std::lock_guard lock(m_mutex);
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

fs::path LogFile::StateDirectory(std::string_view app) {
  // The XDG rules ignore a relative XDG_STATE_HOME.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / app;
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0]) {
    home = h;
  } else {
    struct passwd pw;
    struct passwd* found = nullptr;
    // pw_dir may point into this buffer, so the path is copied into home before the block ends.
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && found->pw_dir[0])
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return fs::path(home) / ".local" / "state" / app;
}

}  // namespace engine
