#pragma once
// Trigger pairs from one physics step to the next, and the enter and exit calls.
//
// Bullet's broadphase finds the pairs with a trigger (triggers are collision objects without
// contact response), kept apart from the solid pairs (TriggerOverlaps), and the collision pass
// decides each one by the exact test (PrimitiveOverlap), handing its verdict here during the step. A pair is known by its two
// colliders' serials, so a Bullet object that is re-added (a body rebuilt, a layer switch) keeps its pairs.
//
// A broadphase pair of two single colliders keeps its own state: its mark holds the last step it
// touched at, so a pair that goes on touching costs one comparison. Touching now and not at the
// last step is an enter, the other way an exit. When Bullet drops a pair that touched at the last
// step (its boxes parted, an object was re-added, the broadphase grew), the pair waits in a table
// by key: found touching again in the step it goes on, else it exits at the end of the step. The
// pairs of a body made of several colliders, one Bullet pair for many collider pairs, are kept in
// that table throughout. Only the step's calls are sorted.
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
  TriggerPairs();
  /// Starts a step's pairs.
  void BeginStep();
  /// The marks of the step being collected and of the last one, for Decide.
  struct Marks {
    int now, last;
  };
  Marks marks() const { return {Mark(step), Mark(step - 1)}; }
  /// Decides a pair of single colliders at the step of marks by whether it touches; mark is the
  /// pair's own word (see TriggerOverlaps). True when it began or stopped touching: the caller
  /// then hands its colliders to Changed. The pairs found touching are counted by the caller and
  /// handed to CountTouching.
  static bool Decide(int& mark, bool touching, Marks marks) {
    // Without a branch: in a crowd whether the next pair touches cannot be guessed.
    const bool was = mark == marks.last;
    mark = touching ? marks.now : was ? 0 : mark;
    return touching != was;
  }
  /// Counts pairs of single colliders that Decide found touching at this step.
  void CountTouching(int pairs) { touchingNow += pairs; }
  /// The pair of the single colliders a and b that Decide found changed began touching, or
  /// stopped.
  void Changed(ColliderRecord* a, ColliderRecord* b, bool touching) {
    if (touching)
      Entered(a, b);
    else
      Left(a, b);
  }
  /// Notes that a and b, one of them a collider of a body of several, touch at this step (each
  /// pair once).
  void Touch(ColliderRecord* a, ColliderRecord* b);
  /// The broadphase dropped the pair of proxy0 and proxy1, whose mark was mark: one of single
  /// colliders that touched at the last step waits to be found again.
  void Dropped(const btBroadphaseProxy& proxy0, const btBroadphaseProxy& proxy1, int mark);
  /// Finds the exits and puts the step's calls in order.
  void EndStep();
  /// Makes the enter and exit calls of the step.
  void Dispatch();
  /// Forgets every pair without a call.
  void Clear();
  /// Pairs touching at the last step.
  int pairCount() const { return touchingLast; }
  /// The step being collected, or the next one between steps; never 0.
  std::uint32_t currentStep() const { return step; }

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
  static int Mark(std::uint32_t s) { return static_cast<int>(s); }
  static std::uint64_t Key(std::uint32_t low, std::uint32_t high) { return (std::uint64_t(low) << 32) | high; }
  static bool Alive(const Call& call);
  static bool Touching(const Call& call);
  void Deliver(const Call& call);
  /// A Bullet pair of single colliders began touching: an enter, unless it is a dropped pair found
  /// again.
  void Entered(ColliderRecord* a, ColliderRecord* b);
  void Left(ColliderRecord* a, ColliderRecord* b);

  /// The table's slot for key: the entry holding it, or the empty slot where it would go.
  size_t Slot(std::uint64_t key) const;
  void Erase(size_t slot);
  void Grow();
  /// The entry for key, made empty if new.
  Entry& Place(std::uint64_t key);

  /// Open addressing with linear probing; the size is a power of two, at most half full.
  std::vector<Entry> table;
  size_t used = 0;
  /// The keys of the table touching at the last step and at this one.
  std::vector<std::uint64_t> last, now;
  /// Steps count from 2, so that the mark of a new pair (0) never reads as the last.
  std::uint32_t step = 2;
  int touchingNow = 0, touchingLast = 0;
  std::vector<Call> calls;
};

}  // namespace engine
