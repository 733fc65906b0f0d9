// Counts heap allocations made on the calling thread while a scope asks for
// it, so tests can show that per-frame paths allocate nothing. Every test
// binary's global operator new is replaced by the one in alloc_counter.cpp.
#pragma once

namespace testing_support {

class AllocationCount {
 public:
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  // Stops counting and answers how many allocations were seen.
  long Stop();
};

}  // namespace testing_support
