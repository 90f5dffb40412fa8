#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// The trigger pass (see TriggerPass) hands the tracker, collider by collider, the colliders each
// one touches at a step and owns the pair with: the solid side of a pair, or the lower serial of
// two triggers. Each owner's partners are compared with the ones it had at the previous step
// (kept in a flat list, owner after owner, so the comparison reads what was written one step
// before in nearly the same order; a compact array by record slot says where each owner's run is). An enter is a new partner, an
// exit a lost one; a pair found on the other side after a change of owner is neither. A pair whose collider was disabled,
// deactivated or destroyed, or whose layers stopped touching, is dropped without a call.
//
// The calls of a step come exits first, then enters, each in pair order (by the two serials, lower
// first, which is the order the colliders were enabled in), identical on every run. They go to
// every live component on the collider's own object, first the lower serial's object, then the
// other's, each with the other collider as the argument. Handlers may disable, deactivate, destroy
// or switch anything: before each single call both colliders are checked again, and calls for a
// pair that is gone are skipped.
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

class TriggerTracker {
 public:
  /// Where a collider's pairs of the last step are in the tracker's list.
  struct Run {
    std::uint32_t start = 0, count = 0;
  };
  /// A collider as an owner of pairs: its record slot and its pairs at the last step.
  struct Owner {
    std::uint32_t slot = 0;
    Run last;
  };

  /// Starts a step's pairs.
  void BeginStep();
  /// The collider as an owner, read while its record is at hand.
  Owner AsOwner(const ColliderRecord& record) const;
  /// Notes that the current owner touches partner at this step (each partner once).
  void Touch(ColliderRecord* partner, std::uint32_t serial) { current.push_back({serial, partner}); }
  /// Ends the partners of the collider record (noted since the last EndOwner) and compares them
  /// with its pairs at the last step; the record itself is not read.
  void EndOwner(ColliderRecord* record, std::uint32_t serial, Owner owner);
  /// Puts the step's calls in order.
  void EndStep();
  /// Makes the enter and exit calls of the step.
  void Dispatch();
  /// Forgets every pair without a call.
  void Clear();
  int pairCount() const { return static_cast<int>(current.size()); }

 private:
  struct Partner {
    std::uint32_t serial;
    ColliderRecord* record;
  };
  struct Call {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool enter;
  };
  static bool Alive(const Call& call);
  static bool Touching(const Call& call);
  void Note(ColliderRecord* owner, std::uint32_t serial, const Partner& partner, bool enter);
  void Deliver(const Call& call);

  /// The pairs a collider owned at the step numbered step under serial serial: a run of the
  /// partner list. Kept by record slot, beside the records, in far less memory.
  struct Owned {
    std::uint32_t step = 0, serial = 0;
    Run run;
  };

  /// Every owner's partners at the last step and at this one, owner after owner.
  std::vector<Partner> previous, current;
  std::vector<Owned> owned;
  size_t ownerStart = 0;
  std::uint32_t step = 0;
  std::vector<Call> calls;
};

}  // namespace engine
