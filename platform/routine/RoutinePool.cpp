#include "platform/routine/RoutinePool.h"

#include <array>
#include <new>
#include <vector>

namespace engine::RoutinePool {

namespace {

constexpr std::size_t MinClass = 64;
constexpr int ClassCount = 8;  // 64 bytes to 8 KiB
// A class's first block holds this many frames and each further one twice the last, so a class
// reaches the most routines a game runs at once in a few steps, early.
constexpr std::size_t FirstBlockFrames = 64;
// The classes (64 to 512 bytes) that get their first block at the first frame taken, at start-up:
// nearly every routine fits them, so a kind of routine first started late in play (a fade on the
// death screen) finds its class ready instead of growing the pool mid-game.
constexpr int ReadyClasses = 4;
// A ready class's first block holds as many frames as the scheduler's first slots hold routines,
// so a class that most of a fight's routines fall into (a line of fighters attacking at once)
// grows only once more routines run than the scheduler first made room for.
constexpr std::size_t ReadyBlockFrames = 256;

struct FreeNode {
  FreeNode* next;
};

struct Pool {
  std::array<FreeNode*, ClassCount> heads{};
  /// Frames in each class's last block (0: none yet).
  std::array<std::size_t, ClassCount> lastBlockFrames{};
  std::vector<void*> blocks;
  ~Pool() {
    for (void* b : blocks) ::operator delete(b);
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

int ClassOf(std::size_t size) {
  std::size_t cls = MinClass;
  for (int i = 0; i < ClassCount; ++i, cls <<= 1)
    if (size <= cls) return i;
  return -1;
}

void AddBlock(Pool& pool, int cls) {
  const std::size_t bytes = MinClass << cls;
  std::size_t& frames = pool.lastBlockFrames[static_cast<std::size_t>(cls)];
  frames = frames ? 2 * frames : cls < ReadyClasses ? ReadyBlockFrames : FirstBlockFrames;
  char* block = static_cast<char*>(::operator new(bytes* frames));
  pool.blocks.push_back(block);
  for (std::size_t i = frames; i-- > 0;) {
    auto* node = reinterpret_cast<FreeNode*>(block + i * bytes);
    node->next = pool.heads[cls];
    pool.heads[cls] = node;
  }
}

}  // namespace

void* Allocate(std::size_t size) {
  int cls = ClassOf(size);
  if (cls < 0) return ::operator new(size);
  Pool& pool = ThePool();
  if (pool.blocks.empty())
    for (int c = 0; c < ReadyClasses; ++c) AddBlock(pool, c);
  if (!pool.heads[cls]) AddBlock(pool, cls);
  FreeNode* node = pool.heads[cls];
  pool.heads[cls] = node->next;
  return node;
}

void Deallocate(void* ptr, std::size_t size) {
  int cls = ClassOf(size);
  if (cls < 0) {
    ::operator delete(ptr);
    return;
  }
  auto* node = static_cast<FreeNode*>(ptr);
  Pool& pool = ThePool();
  node->next = pool.heads[cls];
  pool.heads[cls] = node;
}

}  // namespace engine::RoutinePool
