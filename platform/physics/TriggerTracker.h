#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// The trigger pass (see TriggerPass) hands the tracker each touching pair of a step, keyed by the
// two colliders' registration serials. The pairs are put in key order and compared with the
// previous step's list: exits first, then enters, each in pair order (lower serial first, which is
// the order the colliders were enabled in), identical on every run. A pair whose collider was
// disabled, deactivated or destroyed, or whose layers stopped touching, is dropped without a call.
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
  /// Notes that two colliders touch at this step; serialA and serialB are their serials. Each pair
  /// comes once.
  void Touch(ColliderRecord* a, ColliderRecord* b, std::uint32_t serialA, std::uint32_t serialB);
  /// Puts the pairs noted in key order.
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
  static bool Alive(const Pair& pair);
  static bool Touching(const Pair& pair);
  void Deliver(const Call& call);

  std::vector<Pair> previous, current, scratch;
  std::vector<Call> calls;
};

}  // namespace engine
