#pragma once
// The broadphase pairs with a trigger, kept apart from Bullet's pair cache. Bullet's own passes
// over its pairs (the contact dispatch, the simulation islands) want only the solid pairs, and in
// a crowd the spotters' pairs outnumber those by far: a fight of thousands has hundreds of
// thousands. The collision pass walks them all at every step and waits on memory more than it
// computes, so a pair of two single colliders is there only the two colliders' slots, its mark and
// its slack, 16 bytes. A pair's slack says how far its two volumes may move before the verdict of
// its last test could change: most pairs of a crowd are far inside or far apart, and while the
// volumes' motions since (kept by slot, 8 bytes each) stay within it the verdict holds untested.
// Each collider's volume is only what the test of the centres' distance reads, two to a cache
// line. What else is known of such a pair (its colliders and proxies) lies at the same index in a
// list of its own, read when the pair is added, dropped or changes state, and the rest of each
// volume lies by slot in another, read only by the full test. The few pairs of a body of several
// colliders are listed apart. A pair is found by its proxies through a table only when the
// broadphase adds or drops it.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PrimitiveOverlap.h"

namespace engine {

class TriggerOverlaps {
 public:
  /// What the pass reads of a collider's volume in the world as the collision pass last placed
  /// it: the layer the collider touched on then, that layer's collision mask, and the primitive's
  /// reach. The whole primitive is kept by slot apart (see primitives()).
  struct alignas(32) Volume {
    std::uint32_t mask = 0;
    /// The layer's bits of the filter group (see LayerBits).
    std::uint8_t layer = 0;
    Reach reach;
  };
  static_assert(sizeof(Volume) == 32, "two volumes to a cache line");
  /// When a collider's volume was last placed, and how far it moved from its placing before (see
  /// Moved).
  struct Motion {
    std::uint32_t step = 0;
    float moved = 0;
  };
  /// A pair of two single colliders.
  struct Pair {
    /// The two colliders' slots (see ColliderRecord::slot).
    std::uint32_t slotA, slotB;
    /// The last step the pair touched at (see TriggerPairs::Decide).
    int mark = 0;
    /// How far the two volumes may yet move, together, before the verdict of the pair's last test
    /// could change (see Slack); 0 for a pair to be tested at the next step.
    float slack = 0;
  };
  /// The rest of a pair of two single colliders, at its index in ends(), and the whole of any
  /// other pair.
  struct Ends {
    /// The two objects' colliders (their user pointers) when neither is a body of several.
    ColliderRecord* a;
    ColliderRecord* b;
    /// The lower unique id first, as Bullet orders a pair.
    btBroadphaseProxy* proxy0;
    btBroadphaseProxy* proxy1;
    /// One side is a body of several colliders: its colliders are found through its object.
    bool compound;
  };
  /// A pair taken out: its proxies and its mark (0 for a pair that is not of two single
  /// colliders).
  struct Removed {
    btBroadphaseProxy* proxy0 = nullptr;
    btBroadphaseProxy* proxy1 = nullptr;
    int mark = 0;
  };

  TriggerOverlaps();
  /// Adds the pair of the two proxies unless it is there.
  void Add(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1);
  /// Takes the pair of the two proxies out into removed; false when there is none.
  bool Remove(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1, Removed& removed);
  /// Takes the last listed pair out into removed; false when there is none.
  bool RemoveLast(Removed& removed);
  /// The pairs of two single colliders.
  std::vector<Pair>& pairs() { return singles; }
  /// The rest of each pair of two single colliders, at the pair's index.
  const std::vector<Ends>& ends() const { return singleEnds; }
  /// The other pairs: of a body of several colliders, or with an object of no collider.
  const std::vector<Ends>& others() const { return rest; }
  size_t size() const { return singles.size() + rest.size(); }
  /// The volumes of the colliders, by slot.
  std::vector<Volume>& volumes() { return placed; }
  /// The primitives of the colliders' volumes, by slot.
  std::vector<Primitive>& primitives() { return shapes; }
  /// The motions of the colliders' volumes, by slot.
  std::vector<Motion>& motions() { return moves; }
  /// Gives each collider slot below count a volume.
  void MakeVolumes(size_t count) {
    if (placed.size() < count) placed.resize(count);
    if (shapes.size() < count) shapes.resize(count);
    if (moves.size() < count) moves.resize(count);
  }

 private:
  /// A slot of the table: the key of the pair (the two unique ids, lower first) and its place,
  /// with Other set for one in the list of other pairs. Key 0 is an empty slot (unique ids count
  /// from 1).
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t index = 0;
  };
  static constexpr std::uint32_t Other = 1u << 31;
  static std::uint64_t Key(const btBroadphaseProxy* p, const btBroadphaseProxy* q);
  /// The table's slot for key: the one holding it, or the empty one where it would go.
  size_t Find(std::uint64_t key) const;
  void Erase(size_t slot);
  void Grow();
  /// Takes the pair of the table's slot out of its list; the slot is erased.
  void Take(size_t slot, Removed& removed);

  std::vector<Pair> singles;
  std::vector<Ends> singleEnds;
  std::vector<Ends> rest;
  std::vector<Volume> placed;
  std::vector<Primitive> shapes;
  std::vector<Motion> moves;
  /// Open addressing with linear probing; the size is a power of two, at most half full.
  std::vector<Slot> table;
};

}  // namespace engine
