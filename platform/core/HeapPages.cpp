#include "platform/core/HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::HeapPages {

namespace {

// The heap grows by at least this much at a time, and keeps that much free at its top rather than
// handing it back, so that it grows seldom and every stretch is advised while still untouched.
constexpr int GrowthStep = 512 << 20;
// Blocks up to this size come from the heap as well, on its large pages, rather than from a
// mapping of their own (the most the allocator allows).
constexpr int LargestHeapBlock = 32 << 20;

char* heapStart = nullptr;
char* advisedEnd = nullptr;

/// Where the heap begins: the start of the process's "[heap]" mapping, or the break itself when
/// the heap has not grown yet.
char* HeapStart() {
  if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, maps))
      if (std::strstr(line, "[heap]")) {
        std::fclose(maps);
        return reinterpret_cast<char*>(std::strtoull(line, nullptr, 16));
      }
    std::fclose(maps);
  }
  return static_cast<char*>(sbrk(0));
}

}  // namespace

void Advise() {
  if (!heapStart) {
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TOP_PAD, GrowthStep);
    mallopt(M_TRIM_THRESHOLD, 2 * GrowthStep);
    // One block beyond the free top (and below the size blocks are mapped apart at) makes the heap
    // take its first large step now, before the game's content is built on it. The pointer is
    // volatile, or the compiler may drop the pair of calls.
    void* volatile block = std::malloc(LargestHeapBlock / 2);
    std::free(block);
    heapStart = HeapStart();
  }
  char* end = static_cast<char*>(sbrk(0));
  if (end == advisedEnd || end == reinterpret_cast<char*>(-1) || end <= heapStart) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  char* start = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(heapStart) & ~(page - 1));
  madvise(start, static_cast<size_t>(end - start), MADV_HUGEPAGE);
  advisedEnd = end;
}

}  // namespace engine::HeapPages
