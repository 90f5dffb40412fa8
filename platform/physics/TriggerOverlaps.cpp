#include "platform/physics/TriggerOverlaps.h"

#include <algorithm>
#include <utility>

#include "platform/physics/KeyTable.h"

namespace engine {

namespace {
constexpr size_t FirstTableSize = 1024;
}  // namespace

TriggerOverlaps::TriggerOverlaps() : table(FirstTableSize) { list.reserve(FirstTableSize / 2); }

std::uint64_t TriggerOverlaps::Key(const btBroadphaseProxy* p, const btBroadphaseProxy* q) {
  auto low = static_cast<std::uint32_t>(p->m_uniqueId), high = static_cast<std::uint32_t>(q->m_uniqueId);
  if (low > high) std::swap(low, high);
  return (std::uint64_t(low) << 32) | high;
}

size_t TriggerOverlaps::Find(std::uint64_t key) const { return KeyTable::Find(table, key); }

void TriggerOverlaps::Erase(size_t slot) { KeyTable::Erase(table, slot); }

void TriggerOverlaps::Grow() {
  std::vector<Slot> old(2 * table.size());
  old.swap(table);
  for (const Slot& s : old)
    if (s.key != 0) table[Find(s.key)] = s;
}

void TriggerOverlaps::Add(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const std::uint64_t key = Key(proxy0, proxy1);
  size_t slot = Find(key);
  if (table[slot].key == key) return;
  if (2 * (list.size() + 1) > table.size()) {
    Grow();
    slot = Find(key);
  }
  if (proxy0->m_uniqueId > proxy1->m_uniqueId) std::swap(proxy0, proxy1);
  auto& o0 = *static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  auto& o1 = *static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const bool compound = (o0.getUserIndex2() | o1.getUserIndex2()) & ObjectIsCompound;
  table[slot] = {key, static_cast<std::uint32_t>(list.size())};
  auto* a = compound ? nullptr : static_cast<ColliderRecord*>(o0.getUserPointer());
  auto* b = compound ? nullptr : static_cast<ColliderRecord*>(o1.getUserPointer());
  list.push_back({a, b, a ? a->slot : 0, b ? b->slot : 0, proxy0, proxy1, 0, compound});
}

void TriggerOverlaps::Take(size_t slot, Pair& removed) {
  const std::uint32_t index = table[slot].index;
  removed = list[index];
  Erase(slot);
  if (index + 1 != list.size()) {
    list[index] = list.back();
    table[Find(Key(list[index].proxy0, list[index].proxy1))].index = index;
  }
  list.pop_back();
}

bool TriggerOverlaps::Remove(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1, Pair& removed) {
  const std::uint64_t key = Key(proxy0, proxy1);
  const size_t slot = Find(key);
  if (table[slot].key != key) return false;
  Take(slot, removed);
  return true;
}

bool TriggerOverlaps::RemoveLast(Pair& removed) {
  if (list.empty()) return false;
  Take(Find(Key(list.back().proxy0, list.back().proxy1)), removed);
  return true;
}

}  // namespace engine
