#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// During a step's collision pass every pair that involves a trigger runs Bullet's narrowphase with
// its points handed straight to the tracker instead of its manifold: a pair overlaps when a point
// lies at distance 0 or less. Trigger manifolds therefore stay empty, and no point left over from
// an earlier step can delay an exit. Nothing is called from there; the calls come after the step.
// The overlapping pairs, keyed by the two
// colliders' registration serials, are sorted and compared with the previous step's list:
// exits first, then enters, each in pair order (lower serial first, which is the order the
// colliders were enabled in), identical on every run. A pair whose collider was disabled,
// deactivated or destroyed, or whose layers stopped touching, is dropped without a call.
//
// The calls go to every live component on the collider's own object, first the lower serial's
// object, then the other's, each with the other collider as the argument. Handlers may disable,
// deactivate, destroy or switch anything: before each single call both colliders are checked
// again, and calls for a pair that is gone are skipped.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

class TriggerTracker {
 public:
  TriggerTracker() = default;
  ~TriggerTracker();
  TriggerTracker(const TriggerTracker&) = delete;
  TriggerTracker& operator=(const TriggerTracker&) = delete;

  /// Installs the collision pass hook on dispatcher; the tracker must outlive it.
  void Attach(btCollisionDispatcher& dispatcher);
  /// Before a step: forgets the pairs read for the last one.
  void BeginStep() { current.clear(); }
  /// Notes a touching point between two colliders during the step (ignored when either is missing
  /// or both are the same); serialA and serialB are the colliders' serials.
  void Touch(ColliderRecord* a, ColliderRecord* b, std::uint32_t serialA, std::uint32_t serialB);
  void Touch(ColliderRecord* a, ColliderRecord* b);
  /// After a step: puts the pairs read in key order.
  void EndStep();
  /// Makes the enter and exit calls for the pairs collected since the last Dispatch.
  void Dispatch();
  /// Forgets every pair without a call.
  void Clear();
  int pairCount() const { return static_cast<int>(previous.size()); }

 private:
  struct Pair {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
  };
  struct Call {
    Pair pair;
    bool enter;
  };
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  /// The tracker of the running world (one world runs at a time).
  static TriggerTracker* hooked;
  static bool Alive(const Pair& pair);
  static bool Touching(const Pair& pair);
  void Deliver(const Call& call);

  std::vector<Pair> previous, current;
  std::vector<Call> calls;
};

}  // namespace engine
