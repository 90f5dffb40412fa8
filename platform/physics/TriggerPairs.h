#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// Bullet's broadphase finds the pairs with a trigger (triggers are collision objects without
// contact response) and the near callback decides each one by the exact test (PrimitiveOverlap),
// handing the touching ones here during the step. A pair is known by its two colliders' serials,
// so a Bullet object that is re-added (a body rebuilt, a layer switch) keeps its pairs. Each pair
// remembers the last step it touched at, in a table by key: touching now and not at the last step
// is an enter; a pair of the last step's list that did not touch now is an exit. Only the step's
// calls are sorted.
//
// The calls of a step come exits first, then enters, each in pair order (by the two serials, lower
// first, which is the order the colliders were enabled in), identical on every run. They go to
// every live component on the collider's own object, first the lower serial's object, then the
// other's, each with the other collider as the argument. A pair whose collider was disabled,
// deactivated or destroyed, or whose layers stopped touching, is dropped without a call. Handlers
// may disable, deactivate, destroy or switch anything: before each single call both colliders are
// checked again, and calls for a pair that is gone are skipped.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

class TriggerPairs {
 public:
  /// Starts a step's pairs.
  void BeginStep();
  /// Notes that a and b touch at this step (each pair once).
  void Touch(ColliderRecord* a, ColliderRecord* b);
  /// Finds the exits and puts the step's calls in order.
  void EndStep();
  /// Makes the enter and exit calls of the step.
  void Dispatch();
  /// Forgets every pair without a call.
  void Clear();
  /// Pairs touching at the last step.
  int pairCount() const { return static_cast<int>(last.size()); }

 private:
  /// A pair in the table: its key (low serial, high serial), the colliders in that order, and the
  /// last step it touched at. Key 0 is an empty slot (serials count from 1).
  struct Entry {
    std::uint64_t key = 0;
    ColliderRecord* a = nullptr;
    ColliderRecord* b = nullptr;
    std::uint32_t step = 0;
  };
  struct Call {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool enter;
  };
  static bool Alive(const Call& call);
  static bool Touching(const Call& call);
  void Deliver(const Call& call);

  /// The table's slot for key: the entry holding it, or the empty slot where it would go.
  size_t Slot(std::uint64_t key) const;
  void Erase(size_t slot);
  void Grow();

  /// Open addressing with linear probing; the size is a power of two, at most half full.
  std::vector<Entry> table;
  size_t used = 0;
  /// The keys touching at the last step and at this one.
  std::vector<std::uint64_t> last, now;
  std::uint32_t step = 0;
  std::vector<Call> calls;
};

}  // namespace engine
