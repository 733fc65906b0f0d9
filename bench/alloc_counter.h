// Counts heap allocations made anywhere in the benchmark process, so a
// benchmark can show that its measured loop allocates nothing. The global
// operator new of the benchmark binary is replaced in alloc_counter.cpp.
#pragma once

#include <cstddef>

#include <benchmark/benchmark.h>

namespace bench {

std::size_t AllocationCount();

// Started just before a measured loop; Report puts the allocations made
// since then, per iteration, into the counter `name`, and marks the run as
// failed when there were any.
class AllocationWatch {
 public:
  AllocationWatch() : m_start(AllocationCount()) {}
  void Report(benchmark::State& state, const char* name) const {
    const std::size_t made = AllocationCount() - m_start;
    state.counters[name] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) state.SkipWithError("the measured loop allocated");
  }

 private:
  std::size_t m_start;
};

}  // namespace bench
