/*
 * Keeps a set of proxy pairs in unordered lists, with a table from each pair's key to its list
 * index. Add appends a pair, and both removals go through Take, which fills the gap with the
 * list's last pair and repoints that pair's slot. The two lists of single pairs run in parallel
 * and must change together.
 */
#include "platform/physics/TriggerOverlaps.h"

#include <algorithm>
#include <utility>

#include "platform/physics/KeyTable.h"

namespace engine {

namespace {
constexpr size_t FirstTableSize = 1024;
}  // namespace

TriggerOverlaps::TriggerOverlaps() : table(FirstTableSize) {
  singles.reserve(FirstTableSize / 2);
  singleEnds.reserve(FirstTableSize / 2);
  rest.reserve(FirstTableSize / 2);
}

std::uint64_t TriggerOverlaps::Key(const btBroadphaseProxy* p, const btBroadphaseProxy* q) {
  auto low = static_cast<std::uint32_t>(p->m_uniqueId), high = static_cast<std::uint32_t>(q->m_uniqueId);
  // Makes the key independent of argument order: ids 7 and 3 give (3 << 32) | 7 either way.
  if (low > high) std::swap(low, high);
  return (std::uint64_t(low) << 32) | high;
}

size_t TriggerOverlaps::Find(std::uint64_t key) const { return KeyTable::Find(table, key); }

void TriggerOverlaps::Erase(size_t slot) { KeyTable::Erase(table, slot); }

void TriggerOverlaps::Grow() {
  std::vector<Slot> old(2 * table.size());
  old.swap(table);
  // A key's slot depends on the table's size, so each is found anew; list indices stay as they
  // are.
  for (const Slot& s : old)
    if (s.key != 0) table[Find(s.key)] = s;
}

void TriggerOverlaps::Add(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
  const std::uint64_t key = Key(proxy0, proxy1);
  size_t slot = Find(key);
  if (table[slot].key == key) return;
  // With 1024 slots the 512th pair still fits and the 513th doubles the table, after which the
  // slot found before is stale.
  if (2 * (size() + 1) > table.size()) {
    Grow();
    slot = Find(key);
  }
  // Swapped before the objects are read, so that a belongs to proxy0 and b to proxy1.
  if (proxy0->m_uniqueId > proxy1->m_uniqueId) std::swap(proxy0, proxy1);
  auto& o0 = *static_cast<const btCollisionObject*>(proxy0->m_clientObject);
  auto& o1 = *static_cast<const btCollisionObject*>(proxy1->m_clientObject);
  const bool compound = (o0.getUserIndex2() | o1.getUserIndex2()) & ObjectIsCompound;
  auto* a = compound ? nullptr : static_cast<ColliderRecord*>(o0.getUserPointer());
  auto* b = compound ? nullptr : static_cast<ColliderRecord*>(o1.getUserPointer());
  const Ends ends{a, b, proxy0, proxy1, compound};
  if (a && b) {
    table[slot] = {key, static_cast<std::uint32_t>(singles.size())};
    singles.push_back({a->slot, b->slot});
    singleEnds.push_back(ends);
  } else {
    // The top bit tells which list the index refers to, so an index must stay below 2^31.
    table[slot] = {key, static_cast<std::uint32_t>(rest.size()) | Other};
    rest.push_back(ends);
  }
}

void TriggerOverlaps::Take(size_t slot, Removed& removed) {
  const bool other = table[slot].index & Other;
  const std::uint32_t index = table[slot].index & ~Other;
  Erase(slot);
  std::vector<Ends>& ends = other ? rest : singleEnds;
  removed = {ends[index].proxy0, ends[index].proxy1, other ? 0 : singles[index].mark};
  // The list's last pair fills the place.
  if (index + 1 != ends.size()) {
    // Skipped when the removed pair is itself last: its key is already erased, and the lookup
    // below would write into an empty slot.
    ends[index] = ends.back();
    if (!other) singles[index] = singles.back();
    table[Find(Key(ends[index].proxy0, ends[index].proxy1))].index = index | (other ? Other : 0);
  }
  ends.pop_back();
  if (!other) singles.pop_back();
}

bool TriggerOverlaps::Remove(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1, Removed& removed) {
  const std::uint64_t key = Key(proxy0, proxy1);
  const size_t slot = Find(key);
  if (table[slot].key != key) return false;
  Take(slot, removed);
  return true;
}

bool TriggerOverlaps::RemoveLast(Removed& removed) {
  // Taking from the back means Take has no pair to move; repeated calls empty the other pairs
  // first, then the single ones.
  const std::vector<Ends>& ends = rest.empty() ? singleEnds : rest;
  if (ends.empty()) return false;
  Take(Find(Key(ends.back().proxy0, ends.back().proxy1)), removed);
  return true;
}

}  // namespace engine
