#include "platform/physics/TriggerPairs.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/KeyTable.h"
#include "platform/physics/Physics.h"

namespace engine {

namespace {
constexpr size_t FirstTableSize = 256;

bool IsTrigger(const btCollisionObject& o) { return o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE; }
}  // namespace

size_t TriggerPairs::Slot(std::uint64_t key) const { return KeyTable::Find(table, key); }

void TriggerPairs::Erase(size_t slot) {
  KeyTable::Erase(table, slot);
  --used;
}

void TriggerPairs::Grow() {
  std::vector<Entry> old;
  old.swap(table);
  table.assign(std::max(FirstTableSize, 2 * old.size()), Entry{});
  for (const Entry& e : old)
    if (e.key != 0) table[Slot(e.key)] = e;
}

TriggerPairs::Entry& TriggerPairs::Place(std::uint64_t key) {
  if (2 * (used + 1) > table.size()) Grow();
  Entry& e = table[Slot(key)];
  if (e.key == 0) {
    ++used;
    e.key = key;
  }
  return e;
}

TriggerPairs::TriggerPairs() : table(FirstTableSize) {
  // Room for as many pairs waiting or changing in a step as the table holds at first.
  last.reserve(FirstTableSize);
  now.reserve(FirstTableSize);
  calls.reserve(FirstTableSize);
}

void TriggerPairs::BeginStep() {
  now.clear();
  calls.clear();
  touchingNow = 0;
}

void TriggerPairs::Entered(ColliderRecord* a, ColliderRecord* b) {
  if (a->serial > b->serial) std::swap(a, b);
  const std::uint64_t key = Key(a->serial, b->serial);
  if (used) {
    // A dropped pair found again goes on touching; it leaves the table to its Bullet pair.
    const size_t slot = Slot(key);
    if (table[slot].key == key && table[slot].step + 1 == step) {
      Erase(slot);
      return;
    }
  }
  calls.push_back({key, a, b, true});
}

void TriggerPairs::Left(ColliderRecord* a, ColliderRecord* b) {
  if (a->serial > b->serial) std::swap(a, b);
  calls.push_back({Key(a->serial, b->serial), a, b, false});
}

void TriggerPairs::Touch(ColliderRecord* a, ColliderRecord* b) {
  if (a->serial > b->serial) std::swap(a, b);
  const std::uint64_t key = Key(a->serial, b->serial);
  Entry& e = Place(key);
  const bool stayed = e.step + 1 == step;
  e = {key, a, b, step};
  ++touchingNow;
  now.push_back(key);
  if (!stayed) calls.push_back({key, a, b, true});
}

void TriggerPairs::Dropped(const btBroadphaseProxy& proxy0, const btBroadphaseProxy& proxy1, int mark) {
  if (mark != Mark(step - 1)) return;
  auto& oa = *static_cast<const btCollisionObject*>(proxy0.m_clientObject);
  auto& ob = *static_cast<const btCollisionObject*>(proxy1.m_clientObject);
  if (!IsTrigger(oa) && !IsTrigger(ob)) return;
  // The serials the pair touched with: a record may have been freed, or taken by another collider,
  // since (the user index keeps the serial the object was made for).
  std::uint32_t sa = static_cast<std::uint32_t>(oa.getUserIndex3()), sb = static_cast<std::uint32_t>(ob.getUserIndex3());
  auto* a = static_cast<ColliderRecord*>(oa.getUserPointer());
  auto* b = static_cast<ColliderRecord*>(ob.getUserPointer());
  // A collider freed since is gone with all its pairs.
  if (!a || !b || a->serial != sa || b->serial != sb) return;
  if (sa > sb) {
    std::swap(sa, sb);
    std::swap(a, b);
  }
  const std::uint64_t key = Key(sa, sb);
  Entry& e = Place(key);
  e = {key, a, b, step - 1};
  last.push_back(key);
}

void TriggerPairs::EndStep() {
  for (std::uint64_t key : last) {
    size_t slot = Slot(key);
    const Entry& e = table[slot];
    // Gone already: a dropped pair found again.
    if (e.key != key || e.step == step) continue;
    calls.push_back({key, e.a, e.b, false});
    Erase(slot);
  }
  last.swap(now);
  touchingLast = touchingNow;
  ++step;
  // Exits first; within each kind the keys differ.
  std::sort(calls.begin(), calls.end(),
            [](const Call& x, const Call& y) { return x.enter != y.enter ? y.enter : x.key < y.key; });
}

bool TriggerPairs::Alive(const Call& call) {
  return call.a && call.b && call.a->serial == std::uint32_t(call.key >> 32) && call.b->serial == std::uint32_t(call.key) &&
         call.a->component && call.b->component;
}

bool TriggerPairs::Touching(const Call& call) {
  return Alive(call) && !Physics::GetIgnoreLayerCollision(call.a->layer, call.b->layer);
}

void TriggerPairs::Dispatch() {
  for (const Call& call : calls) Deliver(call);
  calls.clear();
}

void TriggerPairs::Deliver(const Call& call) {
  for (int side = 0; side < 2; ++side) {
    ColliderRecord* self = side == 0 ? call.a : call.b;
    ColliderRecord* other = side == 0 ? call.b : call.a;
    if (!Touching(call)) return;
    SceneObject& object = self->component->sceneObject();
    // A handler may add components to the object; those wait for the next step.
    size_t count = object.Components().size();
    for (size_t i = 0; i < count; ++i) {
      if (!Touching(call)) return;
      Component* component = object.Components()[i].get();
      if (!component->isActiveAndEnabled()) continue;
      if (call.enter)
        component->OnTriggerEnter(*other->component);
      else
        component->OnTriggerExit(*other->component);
    }
  }
}

void TriggerPairs::Clear() {
  std::fill(table.begin(), table.end(), Entry{});
  used = 0;
  last.clear();
  now.clear();
  calls.clear();
  touchingNow = touchingLast = 0;
}

}  // namespace engine
