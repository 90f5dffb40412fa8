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
// The first stretch of the heap stays on small pages: a stage of the game lives within it, and
// large pages there would only round its resident memory up. A crowd's heap goes far beyond.
constexpr std::uintptr_t SmallPagesFirst = 64 << 20;
// The size of a large page, to which the advised stretch's start is rounded up.
constexpr std::uintptr_t LargePage = 2 << 20;

// Where the advised stretch begins, and where it ended at the last call.
char* largeStart = nullptr;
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
  if (!largeStart) {
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TOP_PAD, GrowthStep);
    mallopt(M_TRIM_THRESHOLD, 2 * GrowthStep);
    // One block beyond the free top (and below the size blocks are mapped apart at) makes the heap
    // take its first large step now, before the game's content is built on it. The pointer is
    // volatile, or the compiler may drop the pair of calls.
    void* volatile block = std::malloc(LargestHeapBlock / 2);
    std::free(block);
    const auto heapStart = reinterpret_cast<std::uintptr_t>(HeapStart());
    largeStart = reinterpret_cast<char*>((heapStart + SmallPagesFirst + LargePage - 1) & ~(LargePage - 1));
  }
  char* end = static_cast<char*>(sbrk(0));
  if (end == advisedEnd || end == reinterpret_cast<char*>(-1) || end <= largeStart) return;
  madvise(largeStart, static_cast<size_t>(end - largeStart), MADV_HUGEPAGE);
  advisedEnd = end;
}

void Release() { malloc_trim(0); }

}  // namespace engine::HeapPages
