/*
 * Turns script text into a list of commands and plays them between frames. Load reads a file and
 * hands it to Parse, which checks every line before anything runs; a Runner then walks the list,
 * called once after each frame. It carries on from command to command within one call until a
 * wait, an object not yet shown or a quit stops it, and keeps its place for the next call.
 */
#include "backends/sdl/run_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/platform/files.h"

namespace engine::script {

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  const auto end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// The whole word must be a finite number: "1e3" passes, while "12px", "inf" and "nan" fail. The
// copy gives strtod the terminating zero a string_view lacks.
bool ToNumber(std::string_view word, double& out) {
  if (word.empty()) return false;
  const std::string s(word);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool Parse(std::string_view text, std::vector<Command>& out, std::string& error) {
  out.clear();
  int lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    ++lineNumber;
    // Trimming also drops the '\r' of files with Windows line ends.
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;

    // Clears the commands gathered so far, so a bad script yields none rather than its first part.
    const auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      out.clear();
      return false;
    };
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    Command c;
    c.line = lineNumber;
    // Reads X and Y off `rest`, so the check for leftover words below sees only what follows them.
    const auto readPoint = [&]() {
      double x = 0.0, y = 0.0;
      if (!ToNumber(NextWord(rest), x) || !ToNumber(NextWord(rest), y) || x < 0.0 || y < 0.0) return false;
      c.point = Vector2(static_cast<float>(x), static_cast<float>(y));
      return true;
    };

    if (word == "wait") {
      double n = 0.0;
      // The upper bound keeps the cast to int in range; "2.0" is accepted, "2.5" is not.
      if (!ToNumber(NextWord(rest), n) || n < 0.0 || n != std::floor(n) || n > 1e8)
        return fail("wait needs a whole number of frames");
      c.kind = Command::Kind::Wait;
      c.frames = static_cast<int>(n);
    } else if (word == "tap" || word == "press" || word == "move") {
      if (!readPoint()) return fail(std::string(word) + " needs two pixel coordinates X Y (0 or more)");
      c.kind = word == "move" ? Command::Kind::Move : Command::Kind::Press;
    } else if (word == "release") {
      c.kind = Command::Kind::Release;
    } else if (word == "screenshot") {
      const std::string_view path = Trim(rest);
      // The path is the rest of the line, spaces included; emptying `rest` gets it past the check
      // for leftover words.
      rest = {};
      if (path.empty()) return fail("screenshot needs a file path");
      c.kind = Command::Kind::Screenshot;
      c.path = std::string(path);
    } else if (word == "controls") {
      const std::string_view path = Trim(rest);
      rest = {};
      if (path.empty()) return fail("controls needs a file path");
      c.kind = Command::Kind::Controls;
      c.path = std::string(path);
    } else if (word == "wait-for") {
      const std::string_view name = NextWord(rest);
      double n = 0.0;
      if (name.empty() || !ToNumber(NextWord(rest), n) || n < 1.0 || n != std::floor(n) || n > 1e8)
        return fail("wait-for needs an object's name and a whole number of frames (1 or more)");
      c.kind = Command::Kind::WaitFor;
      c.path = std::string(name);
      c.frames = static_cast<int>(n);
    } else if (word == "quit") {
      c.kind = Command::Kind::Quit;
    } else {
      return fail("unknown command '" + std::string(word) + "'");
    }
    if (!Trim(rest).empty()) return fail("unexpected '" + std::string(Trim(rest)) + "' after " + std::string(word));

    out.push_back(c);
    // The press is already in the list; the one-frame wait lets the engine see the pointer down
    // before it lifts.
    if (word == "tap") {
      Command wait;
      wait.kind = Command::Kind::Wait;
      wait.frames = 1;
      wait.line = lineNumber;
      out.push_back(wait);
      Command release;
      release.kind = Command::Kind::Release;
      release.line = lineNumber;
      out.push_back(release);
    }
  }
  return true;
}

// Only errors from Parse get the path put in front here; the reason from Files::Read is passed on
// as it is.
bool Load(const std::string& path, std::vector<Command>& out, std::string& error) {
  std::string text;
  if (const Files::Result r = Files::Read(path, text, kMaxScriptBytes); !r) {
    error = r.why;
    return false;
  }
  if (Parse(text, out, error)) return true;
  error = path + ": " + error;
  return false;
}

// A wait of 2 met after frame 5 stores 2 and returns; after frame 6 the count drops to 1 and
// nothing runs, after frame 7 it reaches 0 and the next commands run.
void Runner::AfterFrame(Host& host) {
  if (m_quit) return;
  if (m_waitingFor >= 0) {
    if (!host.IsShown(m_commands[static_cast<size_t>(m_waitingFor)].path)) {
      // When the frames run out the failure is counted, but the script still goes on with its next
      // command.
      if (--m_waitFrames > 0) return;
      ++m_failedScreenshots;
    }
    m_waitingFor = -1;
    m_waitFrames = 0;
  } else if (m_waitFrames > 0 && --m_waitFrames > 0) {
    return;
  }
  while (m_next < m_commands.size()) {
    const Command& c = m_commands[m_next++];
    const auto toEngine = [&](const Vector2& p) {
      // The middle of the pixel, counted from the bottom row.
      return Vector2(p.x + 0.5f, static_cast<float>(host.screenHeight()) - p.y - 0.5f);
    };
    switch (c.kind) {
      case Command::Kind::Wait:
        // "wait 0" goes straight on to the next command without a frame in between.
        if (c.frames > 0) {
          m_waitFrames = c.frames;
          return;
        }
        break;
      case Command::Kind::Press:
        host.Press(toEngine(c.point));
        break;
      case Command::Kind::Move:
        host.Move(toEngine(c.point));
        break;
      case Command::Kind::Release:
        host.Release();
        break;
      case Command::Kind::Screenshot:
        // A failed write is only counted, so the rest of the script still runs.
        if (!host.Screenshot(c.path)) ++m_failedScreenshots;
        break;
      case Command::Kind::Controls:
        if (!host.WriteControls(c.path)) ++m_failedScreenshots;
        break;
      case Command::Kind::WaitFor:
        // An object already shown costs no frame. Otherwise the index is kept, one back because
        // m_next has moved past this command, and the name is looked up again after each frame.
        if (!host.IsShown(c.path)) {
          m_waitingFor = static_cast<long>(m_next - 1);
          m_waitFrames = c.frames;
          return;
        }
        break;
      case Command::Kind::Quit:
        // Commands after a quit never run, as later calls return at once.
        m_quit = true;
        return;
    }
  }
}

}  // namespace engine::script
