#include "support/alloc_counter.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

// The replacements count and hand on to the operators they replace (the
// C++ library's, or a sanitizer's), found past this binary. Going through
// malloc instead would pair frees with allocations made by forms that are
// not replaced here (libraries loaded at run time use the nothrow ones),
// which a sanitizer rightly reports as mismatched.
template <class Fn>
Fn Next(const char* symbol) {
  void* f = dlsym(RTLD_NEXT, symbol);
  if (!f) {
    std::fputs("alloc_counter: no operator to hand on to\n", stderr);
    std::abort();
  }
  return reinterpret_cast<Fn>(f);
}

using NewFn = void* (*)(std::size_t);
using DeleteFn = void (*)(void*);
using SizedDeleteFn = void (*)(void*, std::size_t);
}  // namespace

void* operator new(std::size_t size) {
  static const NewFn next = Next<NewFn>("_Znwm");
  if (t_counting) ++t_allocations;
  return next(size);
}
void* operator new[](std::size_t size) {
  static const NewFn next = Next<NewFn>("_Znam");
  if (t_counting) ++t_allocations;
  return next(size);
}
void operator delete(void* p) noexcept {
  static const DeleteFn next = Next<DeleteFn>("_ZdlPv");
  next(p);
}
void operator delete[](void* p) noexcept {
  static const DeleteFn next = Next<DeleteFn>("_ZdaPv");
  next(p);
}
void operator delete(void* p, std::size_t size) noexcept {
  static const SizedDeleteFn next = Next<SizedDeleteFn>("_ZdlPvm");
  next(p, size);
}
void operator delete[](void* p, std::size_t size) noexcept {
  static const SizedDeleteFn next = Next<SizedDeleteFn>("_ZdaPvm");
  next(p, size);
}

namespace testing_support {

AllocationCount::AllocationCount() {
  t_allocations = 0;
  t_counting = true;
}

AllocationCount::~AllocationCount() { t_counting = false; }

long AllocationCount::Stop() {
  t_counting = false;
  return t_allocations;
}

}  // namespace testing_support
