// The heap on large pages: once the engine has asked, the blocks made beyond the heap's first
// 64 MB lie in heap the kernel was asked to back with large pages, with no further call in
// between, and those within it do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/HeapPages.h"

namespace {

struct Mapping {
  std::uintptr_t start = 0, end = 0;
  bool heap = false;
  bool largePages = false;
  /// Resident kilobytes.
  long resident = 0;
};

/// The process's mappings, with whether each is the heap and advised for large pages.
std::vector<Mapping> Mappings() {
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  for (std::string line; std::getline(smaps, line);) {
    if (line.rfind("Rss:", 0) == 0) {
      if (!mappings.empty()) mappings.back().resident = std::stol(line.substr(4));
      continue;
    }
    if (line.rfind("VmFlags:", 0) == 0) {
      if (!mappings.empty()) mappings.back().largePages = (line + " ").find(" hg ") != std::string::npos;
      continue;
    }
    const size_t dash = line.find('-');
    const size_t space = line.find(' ');
    if (dash == std::string::npos || space == std::string::npos || dash > space) continue;
    Mapping m;
    std::istringstream(line.substr(0, dash)) >> std::hex >> m.start;
    std::istringstream(line.substr(dash + 1, space - dash - 1)) >> std::hex >> m.end;
    if (m.end <= m.start) continue;
    m.heap = line.find("[heap]") != std::string::npos;
    mappings.push_back(m);
  }
  return mappings;
}

const Mapping* MappingOf(const std::vector<Mapping>& mappings, const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  for (const Mapping& m : mappings)
    if (at >= m.start && at < m.end) return &m;
  return nullptr;
}

/// Whether a block lies in the C library's heap.
bool InHeap(const void* p) {
  const std::vector<Mapping> mappings = Mappings();
  const Mapping* m = MappingOf(mappings, p);
  return m && m->heap;
}

/// How far into the heap a block lies.
std::uintptr_t HeapOffset(const std::vector<Mapping>& mappings, const void* p) {
  for (const Mapping& m : mappings)
    if (m.heap) return reinterpret_cast<std::uintptr_t>(p) - m.start;
  return 0;
}

TEST(HeapPagesTest, BlocksMadeBeyondTheFirst64MbLieInHeapAdvisedForLargePages) {
  engine::HeapPages::Advise();
  // A stage's worth of blocks first, which stay on small pages, then as many more as take the heap
  // past its first 64 MB.
  constexpr std::uintptr_t SmallPart = 64 << 20;
  const auto early = std::make_unique<char[]>(4096);
  if (!InHeap(early.get())) GTEST_SKIP() << "blocks do not come from the C library's heap here (a sanitizer's allocator)";
  std::vector<std::unique_ptr<char[]>> filler;
  while (filler.size() < 256 &&
         HeapOffset(Mappings(), filler.empty() ? early.get() : filler.back().get()) < SmallPart + (4 << 20))
    filler.push_back(std::make_unique<char[]>(1 << 20));
  // Many small blocks, as a crowd's objects are, and one large enough that the allocator would
  // otherwise map it apart.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 4096; ++i) blocks.push_back(std::make_unique<char[]>(4096));
  const auto large = std::make_unique<char[]>(8 << 20);

  const std::vector<Mapping> mappings = Mappings();
  const Mapping* first = MappingOf(mappings, early.get());
  ASSERT_NE(first, nullptr);
  ASSERT_LT(HeapOffset(mappings, early.get()), SmallPart) << "the test's process used the heap's first 64 MB already";
  EXPECT_FALSE(first->largePages) << "a block in the heap's first 64 MB advised for large pages";
  // The first small blocks may fill holes the process left early on; the last cannot.
  for (const void* block : {static_cast<const void*>(blocks.back().get()), static_cast<const void*>(large.get())}) {
    const Mapping* m = MappingOf(mappings, block);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->heap) << "a block outside the heap";
    EXPECT_GE(HeapOffset(mappings, block), SmallPart);
    EXPECT_TRUE(m->largePages) << "a block beyond the heap's first 64 MB not advised for large pages";
  }
}

/// Resident kilobytes of the heap.
long HeapResident() {
  long kb = 0;
  for (const Mapping& m : Mappings())
    if (m.heap) kb += m.resident;
  return kb;
}

TEST(HeapPagesTest, ReleaseGivesBackWhatWasFreedWithinTheHeap) {
  engine::HeapPages::Advise();
  // A stage's worth of blocks, touched, then freed under one that stays, so that they are free
  // memory within the heap rather than at its top.
  constexpr int Blocks = 64, BlockSize = 256 << 10;
  std::vector<std::unique_ptr<char[]>> stage;
  for (int i = 0; i < Blocks; ++i) {
    stage.push_back(std::make_unique<char[]>(BlockSize));
    std::memset(stage.back().get(), 1, BlockSize);
  }
  const auto kept = std::make_unique<char[]>(4096);
  if (!InHeap(stage.front().get())) GTEST_SKIP() << "blocks do not come from the C library's heap here (a sanitizer's allocator)";
  stage.clear();
  const long before = HeapResident();
  engine::HeapPages::Release();
  const long after = HeapResident();
  EXPECT_LT(after, before - Blocks * BlockSize / 1024 * 3 / 4)
      << "resident heap " << before << " kB before, " << after << " kB after";
}

}  // namespace
