#pragma once
// Counts the heap allocations made through the global operator new, for the benchmarks'
// allocations-per-iteration figures. It replaces the global operator new and delete, so exactly
// one source file of a benchmark program includes it. Allocations made by C libraries (a GL
// driver, Bullet's own allocator) are not counted.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> heapAllocs{0};

/// Allocations through operator new since the program started.
inline long long HeapAllocs() { return heapAllocs.load(std::memory_order_relaxed); }

}  // namespace bench

[[gnu::noinline]] void* operator new(std::size_t size) {
  bench::heapAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
