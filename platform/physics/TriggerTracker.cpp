#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"

namespace engine {

TriggerTracker* TriggerTracker::hooked = nullptr;

/// The collision pass's per-pair hook: Bullet's own processing, then the trigger manifolds read.
void TriggerTracker::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!pair.m_algorithm || !hooked || !((object0->getUserIndex2() | object1->getUserIndex2()) & ObjectIsTrigger)) return;
  if (!dispatcher.needsCollision(object0, object1)) return;
  btManifoldArray& manifolds = hooked->scratch;
  manifolds.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) hooked->Read(*manifolds[i]);
}

TriggerTracker::~TriggerTracker() {
  if (hooked == this) hooked = nullptr;
}

void TriggerTracker::Attach(btCollisionDispatcher& dispatcher) {
  hooked = this;
  dispatcher.setNearCallback(NearCallback);
}

void TriggerTracker::Read(btPersistentManifold& manifold) {
  const btCollisionObject* object0 = manifold.getBody0();
  const btCollisionObject* object1 = manifold.getBody1();
  bool compound = (object0->getUserIndex2() | object1->getUserIndex2()) & ObjectIsCompound;
  int points = manifold.getNumContacts();
  for (int p = 0; p < points; ++p) {
    const btManifoldPoint& point = manifold.getContactPoint(p);
    if (point.getDistance() > 0) continue;
    if (!compound) {
      // One collider on each side: the serials sit on the objects, no record is read.
      auto s0 = static_cast<std::uint32_t>(object0->getUserIndex3()), s1 = static_cast<std::uint32_t>(object1->getUserIndex3());
      auto* a = static_cast<ColliderRecord*>(object0->getUserPointer());
      auto* b = static_cast<ColliderRecord*>(object1->getUserPointer());
      if (s0 > s1) {
        std::swap(s0, s1);
        std::swap(a, b);
      }
      current.push_back({(std::uint64_t(s0) << 32) | s1, a, b});
      break;
    }
    // On a body made of several colliders each point names the collider that made it.
    ColliderRecord* a = SideCollider(object0, point.m_index0);
    ColliderRecord* b = SideCollider(object1, point.m_index1);
    if (!a || !b || a == b) continue;
    if (a->serial > b->serial) std::swap(a, b);
    current.push_back({(std::uint64_t(a->serial) << 32) | b->serial, a, b});
  }
  manifold.clearManifold();
}

void TriggerTracker::EndStep() {
  std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  current.erase(std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                current.end());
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
