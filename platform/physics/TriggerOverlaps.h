#pragma once
// The broadphase pairs with a trigger, kept apart from Bullet's pair cache. Bullet's own passes
// over its pairs (the contact dispatch, the simulation islands) want only the solid pairs, and in
// a crowd the spotters' pairs outnumber those by far. Here each pair holds what its exact test
// reads, in one array the collision pass walks in order, found by its proxies through a table
// only when the broadphase adds or drops it; the volumes the test compares lie beside them, one
// cache line for each collider.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsRecords.h"

namespace engine {

class TriggerOverlaps {
 public:
  /// A collider's volume in the world as the collision pass placed it, with the step that was at,
  /// the layer the collider touched on then and that layer's collision mask.
  struct alignas(64) Volume {
    std::uint32_t step = 0;
    int layer = 0;
    Primitive primitive;
    /// Enclosing(primitive).
    float enclosing = 0;
    std::uint32_t mask = 0;
  };
  struct Pair {
    /// The two objects' colliders (their user pointers) when neither is a body of several, and
    /// their slots (see ColliderRecord::slot).
    ColliderRecord* a;
    ColliderRecord* b;
    std::uint32_t slotA, slotB;
    /// The lower unique id first, as Bullet orders a pair.
    btBroadphaseProxy* proxy0;
    btBroadphaseProxy* proxy1;
    /// The last step the pair touched at (see TriggerPairs::Decide).
    int mark;
    /// One side is a body of several colliders: its colliders are found through its object.
    bool compound;
  };

  TriggerOverlaps();
  /// Adds the pair of the two proxies unless it is there.
  void Add(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1);
  /// Takes the pair of the two proxies out into removed; false when there is none.
  bool Remove(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1, Pair& removed);
  /// Takes the last pair out into removed; false when there is none.
  bool RemoveLast(Pair& removed);
  std::vector<Pair>& pairs() { return list; }
  size_t size() const { return list.size(); }
  /// The volumes of the colliders, by slot.
  std::vector<Volume>& volumes() { return placed; }
  /// Gives each collider slot below count a volume.
  void MakeVolumes(size_t count) {
    if (placed.size() < count) placed.resize(count);
  }

 private:
  /// A slot of the table: the key of the pair (the two unique ids, lower first) and its place in
  /// the list. Key 0 is an empty slot (unique ids count from 1).
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t index = 0;
  };
  static std::uint64_t Key(const btBroadphaseProxy* p, const btBroadphaseProxy* q);
  /// The table's slot for key: the one holding it, or the empty one where it would go.
  size_t Find(std::uint64_t key) const;
  void Erase(size_t slot);
  void Grow();
  /// Takes the pair at index out of the list; its slot is erased.
  void Take(size_t slot, Pair& removed);

  std::vector<Pair> list;
  std::vector<Volume> placed;
  /// Open addressing with linear probing; the size is a power of two, at most half full.
  std::vector<Slot> table;
};

}  // namespace engine
