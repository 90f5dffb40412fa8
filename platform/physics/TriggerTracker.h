#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// After a step every contact manifold that involves a trigger is read: a pair overlaps when the
// manifold holds a point at distance 0 or less. The manifold is then cleared, so that a point
// left over from an earlier step never delays an exit. The overlapping pairs, keyed by the two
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

class btCollisionDispatcher;

namespace engine {

struct ColliderRecord;

class TriggerTracker {
 public:
  /// Reads the trigger manifolds of the step just made and clears them.
  void Collect(btCollisionDispatcher& dispatcher);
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
  static bool Alive(const Pair& pair);
  static bool Touching(const Pair& pair);
  void Deliver(const Call& call);

  std::vector<Pair> previous, current;
  std::vector<Call> calls;
};

}  // namespace engine
