#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PrimitiveOverlap.h"

namespace engine {

namespace {
/// Takes the narrowphase's points for a pair with a trigger without storing them: a pair
/// overlaps when a point lies at distance 0 or less. Nothing is written into the pair's manifold,
/// which stays empty, so that a crowd of overlapping triggers does not write and clear a contact
/// point per pair and step (the manifolds are most of the memory the collision pass touches).
class TouchResult : public btManifoldResult {
 public:
  TouchResult(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, TriggerTracker& tracker)
      : btManifoldResult(w0, w1), tracker(tracker) {}
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth > 0) return;
    const btCollisionObject* object0 = m_body0Wrap->getCollisionObject();
    const btCollisionObject* object1 = m_body1Wrap->getCollisionObject();
    if ((object0->getUserIndex2() | object1->getUserIndex2()) & ObjectIsCompound) {
      // On a body made of several colliders each point names the collider that made it.
      tracker.Touch(SideCollider(object0, m_index0), SideCollider(object1, m_index1));
    } else if (!touched) {
      // One collider on each side: the first point is enough.
      tracker.Touch(static_cast<ColliderRecord*>(object0->getUserPointer()),
                    static_cast<ColliderRecord*>(object1->getUserPointer()), static_cast<std::uint32_t>(object0->getUserIndex3()),
                    static_cast<std::uint32_t>(object1->getUserIndex3()));
    }
    touched = true;
  }

 private:
  TriggerTracker& tracker;
  bool touched = false;
};
}  // namespace

TriggerTracker* TriggerTracker::hooked = nullptr;

/// The collision pass's per-pair hook: Bullet's own processing for pairs without a trigger. A pair
/// with one is decided by PrimitiveOverlap when both sides are single primitives it knows, and
/// otherwise by Bullet's algorithm run with its points taken by the tracker.
void TriggerTracker::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!hooked || !((object0->getUserIndex2() | object1->getUserIndex2()) & ObjectIsTrigger) ||
      info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!dispatcher.needsCollision(object0, object1)) return;
  if (!((object0->getUserIndex2() | object1->getUserIndex2()) & ObjectIsCompound)) {
    // Two single primitives that the exact test knows: no algorithm and no manifold for the pair.
    Overlap overlap = PrimitiveOverlap(*object0, *object1);
    if (overlap != Overlap::Unknown) {
      if (pair.m_algorithm) {
        // Left from a shape the test did not know.
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
      }
      if (overlap == Overlap::Touching)
        hooked->Touch(static_cast<ColliderRecord*>(object0->getUserPointer()),
                      static_cast<ColliderRecord*>(object1->getUserPointer()),
                      static_cast<std::uint32_t>(object0->getUserIndex3()), static_cast<std::uint32_t>(object1->getUserIndex3()));
      return;
    }
  }
  btCollisionObjectWrapper wrap0(nullptr, object0->getCollisionShape(), object0, object0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wrap1(nullptr, object1->getCollisionShape(), object1, object1->getWorldTransform(), -1, -1);
  if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&wrap0, &wrap1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  if (!pair.m_algorithm) return;
  TouchResult result(&wrap0, &wrap1, *hooked);
  pair.m_algorithm->processCollision(&wrap0, &wrap1, info, &result);
}

TriggerTracker::~TriggerTracker() {
  if (hooked == this) hooked = nullptr;
}

void TriggerTracker::Attach(btCollisionDispatcher& dispatcher) {
  hooked = this;
  dispatcher.setNearCallback(NearCallback);
}

void TriggerTracker::Touch(ColliderRecord* a, ColliderRecord* b, std::uint32_t serialA, std::uint32_t serialB) {
  if (serialA > serialB) {
    std::swap(serialA, serialB);
    std::swap(a, b);
  }
  current.push_back({(std::uint64_t(serialA) << 32) | serialB, a, b});
}

void TriggerTracker::Touch(ColliderRecord* a, ColliderRecord* b) {
  if (!a || !b || a == b) return;
  Touch(a, b, a->serial, b->serial);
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
