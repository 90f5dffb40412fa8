#include "platform/physics/TriggerTracker.h"

#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"

namespace engine {

void TriggerTracker::Touch(ColliderRecord* a, ColliderRecord* b, std::uint32_t serialA, std::uint32_t serialB) {
  if (serialA > serialB) {
    std::swap(serialA, serialB);
    std::swap(a, b);
  }
  current.push_back({(std::uint64_t(serialA) << 32) | serialB, a, b});
}

void TriggerTracker::EndStep() {
  // A radix sort on the bytes of the keys that differ: linear in the pairs, where a comparison
  // sort's cost per pair would grow with the crowd.
  std::uint64_t differ = 0;
  for (const Pair& p : current) differ |= p.key ^ current.front().key;
  scratch.resize(current.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if (!((differ >> shift) & 0xff)) continue;
    std::uint32_t starts[257] = {};
    for (const Pair& p : current) ++starts[((p.key >> shift) & 0xff) + 1];
    for (int i = 1; i < 257; ++i) starts[i] += starts[i - 1];
    for (const Pair& p : current) scratch[starts[(p.key >> shift) & 0xff]++] = p;
    current.swap(scratch);
  }
}

bool TriggerTracker::Alive(const Pair& pair) {
  return pair.a->serial == std::uint32_t(pair.key >> 32) && pair.b->serial == std::uint32_t(pair.key) && pair.a->component &&
         pair.b->component;
}

bool TriggerTracker::Touching(const Pair& pair) {
  return Alive(pair) && !Physics::GetIgnoreLayerCollision(pair.a->layer, pair.b->layer);
}

void TriggerTracker::Dispatch() {
  calls.clear();
  // Exits: pairs of the previous step that are not overlapping now and whose colliders and layers
  // still stand; a pair that lost a collider or its layers goes silently.
  auto now = current.begin();
  for (const Pair& before : previous) {
    while (now != current.end() && now->key < before.key) ++now;
    if (now != current.end() && now->key == before.key) continue;
    if (Touching(before)) calls.push_back({before, false});
  }
  auto then = previous.begin();
  for (const Pair& pair : current) {
    while (then != previous.end() && then->key < pair.key) ++then;
    if (then != previous.end() && then->key == pair.key) continue;
    calls.push_back({pair, true});
  }
  previous.swap(current);
  current.clear();
  for (const Call& call : calls) Deliver(call);
}

void TriggerTracker::Deliver(const Call& call) {
  for (int side = 0; side < 2; ++side) {
    ColliderRecord* self = side == 0 ? call.pair.a : call.pair.b;
    ColliderRecord* other = side == 0 ? call.pair.b : call.pair.a;
    if (!Touching(call.pair)) return;
    SceneObject& object = self->component->sceneObject();
    // A handler may add components to the object; those wait for the next step.
    size_t count = object.Components().size();
    for (size_t i = 0; i < count; ++i) {
      if (!Touching(call.pair)) return;
      Component* component = object.Components()[i].get();
      if (!component->isActiveAndEnabled()) continue;
      if (call.enter)
        component->OnTriggerEnter(*other->component);
      else
        component->OnTriggerExit(*other->component);
    }
  }
}

void TriggerTracker::Clear() {
  previous.clear();
  current.clear();
  calls.clear();
}

}  // namespace engine
