// Where the start of the game goes, phase by phase, from the process start
// to the first drawn frame, so that a slower start names its phase. The app
// marks the end of each step of its start (window, GL, first scene, first
// frame); builders deep inside a step (fonts, sounds, the stage table,
// saves) time themselves with a Scope, whose time is shown inside the step
// it fell in. Report writes it all to the log as information lines (shown
// with --verbose) once, and timing stops then: later scenes cost nothing.
#pragma once

#include <chrono>

namespace engine::startup {

using Clock = std::chrono::steady_clock;

// When the process started, as near as static initialisation knows it.
Clock::time_point ProcessStart();

// Ends the step `name` (a string literal), which ran since the last mark
// or since the process started.
void Mark(const char* name);

// Adds the time from construction to destruction to the part `name` (a
// string literal) of the step under way. Nested scopes each count their
// own time in full.
class Scope {
 public:
  explicit Scope(const char* name);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  const char* m_name;
  Clock::time_point m_start;
  bool m_timing;
};

// Logs every step and its parts, and the total, once; then stops timing.
void Report();
// Whether Report has run (timing has stopped).
bool Reported();

// For tests: forgets every mark and part and starts timing again from now.
void ResetForTesting();

}  // namespace engine::startup
