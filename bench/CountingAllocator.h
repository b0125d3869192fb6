// Replaces the global operator new and delete of a benchmark program so that it can show a
// frame or a call allocates nothing: read AllocationCount() before and after. Include it in
// exactly one file of a benchmark executable (each bench/*.cpp is its own program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace pl::bench {
inline std::atomic<long> g_allocations{0};
inline long AllocationCount() {
  return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace pl::bench

// GCC takes free() in these for a mismatch; they pair with the malloc() in operator new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  pl::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  pl::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop
