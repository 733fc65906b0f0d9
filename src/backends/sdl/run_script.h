// Scripted runs: a text file of timed pointer input, screenshots and quit,
// played the same way in the window and headless, for tests and for
// people filing bugs. One command a line; blank lines and lines starting
// with '#' are skipped:
//   wait N             let N frames run
//   tap X Y            press at (X, Y), let one frame run, release
//   press X Y          put the pointer down at (X, Y)
//   move X Y           move the pointer to (X, Y)
//   release            lift the pointer where it is
//   screenshot PATH    save the last drawn frame as a PNG file
//   controls PATH      write every control a player could press now, with
//                      its rectangle in pixels from the top-left corner
//   wait-for NAME N    let frames run until the object NAME is shown (and,
//                      a control, pressable), at most N frames; a run
//                      that never sees it fails
//   quit               end the run
// X and Y are pixels as a person reads them off a screenshot: column and
// row counted from the top-left corner. The runner turns them into the
// engine's bottom-left pixel positions.
//
// Commands run between frames: after a frame has been drawn (so a
// screenshot shows it) and before the next one runs (so input reaches it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::script {

struct Command {
  enum class Kind { Wait, Press, Move, Release, Screenshot, Controls, WaitFor, Quit };
  Kind kind = Kind::Wait;
  int frames = 0;      // Wait, WaitFor (at most)
  Vector2 point{0.f};  // Press, Move: top-left pixels
  std::string path;    // Screenshot, Controls; WaitFor: the object's name
  int line = 0;        // in the file, for messages
};

// Parses a script; on the first bad line answers false with "line N: ..."
// in `error`. `tap` becomes press, wait 1, release.
bool Parse(std::string_view text, std::vector<Command>& out, std::string& error);
// Scripts are hand-written lists of commands; anything larger is a mistake
// (or /dev/zero), not a script.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;

// Reads and parses a regular file of at most kMaxScriptBytes; the error
// starts with the path ("run.txt: line 2: ...").
bool Load(const std::string& path, std::vector<Command>& out, std::string& error);

// What a script drives: the frame loop's pointer, screenshots and exit.
class Host {
 public:
  virtual ~Host() = default;
  // Positions in the engine's pixels, origin bottom-left.
  virtual void Press(const Vector2& position) = 0;
  virtual void Move(const Vector2& position) = 0;
  virtual void Release() = 0;
  // Answers whether the file was written.
  virtual bool Screenshot(const std::string& path) = 0;
  // Height of the drawn picture in pixels, to flip rows.
  virtual int screenHeight() const = 0;
  // Writes the pressable controls (see `controls` above); answers whether
  // the file was written.
  virtual bool WriteControls(const std::string& path) = 0;
  // Whether the object called `name` is shown (see `wait-for` above).
  virtual bool IsShown(const std::string& name) const = 0;
};

class Runner {
 public:
  Runner() = default;
  explicit Runner(std::vector<Command> commands) : m_commands(std::move(commands)) {}

  // Runs the commands due after the frame just drawn, up to the next wait.
  void AfterFrame(Host& host);

  bool quitRequested() const { return m_quit; }
  // No command left to run (a pending wait still counts as work left).
  bool finished() const { return m_next >= m_commands.size() && m_waitFrames == 0; }
  // Screenshots and control lists not written, and waits that ran out.
  int failedScreenshots() const { return m_failedScreenshots; }

 private:
  std::vector<Command> m_commands;
  size_t m_next = 0;
  int m_waitFrames = 0;
  // The wait-for command being waited on, as an index; -1: none.
  long m_waitingFor = -1;
  bool m_quit = false;
  int m_failedScreenshots = 0;
};

}  // namespace engine::script
