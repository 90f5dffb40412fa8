#include "platform/routine/RoutinePool.h"

#include <array>
#include <new>
#include <vector>

namespace engine::RoutinePool {

namespace {

constexpr std::size_t MinClass = 64;
constexpr int ClassCount = 8;  // 64 bytes to 8 KiB
constexpr int FramesPerBlock = 16;

struct FreeNode {
  FreeNode* next;
};

struct Pool {
  std::array<FreeNode*, ClassCount> heads{};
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

}  // namespace

void* Allocate(std::size_t size) {
  int cls = ClassOf(size);
  if (cls < 0) return ::operator new(size);
  Pool& pool = ThePool();
  if (!pool.heads[cls]) {
    std::size_t bytes = MinClass << cls;
    char* block = static_cast<char*>(::operator new(bytes* FramesPerBlock));
    pool.blocks.push_back(block);
    for (int i = FramesPerBlock - 1; i >= 0; --i) {
      auto* node = reinterpret_cast<FreeNode*>(block + i * bytes);
      node->next = pool.heads[cls];
      pool.heads[cls] = node;
    }
  }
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
