/*
 * Measures start-up as a chain of back-to-back steps held in one static timeline. Mark closes a
 * step at the current time, and a Scope adds its duration to a pending slot that the next Mark
 * moves into the step it closes. Report prints the result once and sets a flag that makes later
 * marks and scopes do nothing.
 */
#include "engine/core/startup_timer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace engine::startup {

namespace {

constexpr int kMaxSteps = 16;
constexpr int kMaxParts = 16;

struct Part {
  const char* name = nullptr;
  double ms = 0.0;
};

struct Step {
  const char* name = nullptr;
  double ms = 0.0;
  Part parts[kMaxParts];
  int partCount = 0;
};

struct Timeline {
  Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  Step steps[kMaxSteps + 1];  // the last one collects the step under way
  int stepCount = 0;
  bool reported = false;
};

// A function-local static is built on first use, so marks made during another file's static
// initialisation find it ready.
Timeline& Line() {
  static Timeline t;
  return t;
}
// Made during static initialisation, so the process start is known even
// when nothing marks a step until late.
const Clock::time_point g_staticStart = Line().start;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

}  // namespace

Clock::time_point ProcessStart() { return g_staticStart; }

void Mark(const char* name) {
  Timeline& t = Line();
  if (t.reported || t.stepCount >= kMaxSteps) return;
  const Clock::time_point now = Clock::now();
  // Steps run from mark to mark: marks at 120 ms and 200 ms after the start give steps of 120 ms
  // and 80 ms.
  Step& s = t.steps[t.stepCount++];
  s.name = name;
  s.ms = Ms(t.last, now);
  t.last = now;
  // Parts timed so far belong to this step; the next step starts empty.
  Step& pending = t.steps[kMaxSteps];
  std::memcpy(s.parts, pending.parts, sizeof s.parts);
  s.partCount = pending.partCount;
  pending = Step{};
}

Scope::Scope(const char* name) : m_name(name), m_start(Clock::now()), m_timing(!Line().reported) {}

Scope::~Scope() {
  Timeline& t = Line();
  if (!m_timing || t.reported) return;
  const double ms = Ms(m_start, Clock::now());
  Step& pending = t.steps[kMaxSteps];
  // Scopes with equal names merge: two of 3 ms and 4 ms show as one part of 7 ms. Names are kept
  // as pointers, so they must stay valid until the report.
  for (int i = 0; i < pending.partCount; ++i)
    if (std::strcmp(pending.parts[i].name, m_name) == 0) {
      pending.parts[i].ms += ms;
      return;
    }
  // Once all part slots are taken, a new name is dropped.
  if (pending.partCount < kMaxParts) pending.parts[pending.partCount++] = {m_name, ms};
}

void Report() {
  Timeline& t = Line();
  if (t.reported) return;
  t.reported = true;
  double total = 0.0;
  char buf[96];
  for (int i = 0; i < t.stepCount; ++i) {
    const Step& s = t.steps[i];
    // Steps leave no gaps, so the running sum is also the time since the start at which this step
    // ended.
    total += s.ms;
    std::snprintf(buf, sizeof buf, "start-up: %-22s %7.1f ms (at %7.1f ms)", s.name, s.ms, total);
    std::string line = buf;
    for (int k = 0; k < s.partCount; ++k) {
      std::snprintf(buf, sizeof buf, "%s %s %.1f ms", k == 0 ? " of which" : ",", s.parts[k].name, s.parts[k].ms);
      line += buf;
    }
    Log::Write(LogLevel::Info, line);
  }
  std::snprintf(buf, sizeof buf, "start-up: process start to %s: %.1f ms", t.stepCount ? t.steps[t.stepCount - 1].name : "now",
                Ms(t.start, t.last));
  Log::Write(LogLevel::Info, buf);
}

bool Reported() { return Line().reported; }

// ProcessStart keeps its first value, since it was copied out of the timeline.
void ResetForTesting() { Line() = Timeline{}; }

}  // namespace engine::startup
