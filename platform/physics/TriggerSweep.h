#pragma once
// The broadphase: Bullet's axis sweep, with the boxes of triggers kept taller than they are.
//
// Every character stands on the same ground, so on the vertical axis thousands of box ends lie
// within a few centimetres of one another: a limb rising or falling by a hand's breadth, or a
// trigger bobbing by a hair, is swapped past hundreds of them. Here the sweep keeps a trigger's
// box widened on that axis by VerticalMargin, its two ends rounded outwards to whole
// VerticalSteps, for as long as the trigger's true box stays inside it: triggers at one height
// share the same vertical ends, which stay put while they stand, and a falling limb passes none
// of them.
//
// Only the pairs with a trigger see the taller boxes. Each of those is decided by the exact test of
// the two volumes (PrimitiveOverlap), so a box taller than its volume only adds candidate pairs
// and changes no enter or exit. Solid boxes are Bullet's own, so the solid pairs, their manifolds
// and the simulation islands are exactly those of Bullet's sweep. The ground axes stay exact for
// every box: a crowd walking there swaps as many ends whatever the margin.
//
// Bullet's sweep puts a new proxy's six ends at the far end of its lists and moves each one place
// at a time to where it belongs, and moves a destroyed proxy's ends the same way back out: in a
// world of thousands of objects, each proxy that comes or goes costs as many swaps as the world
// has ends, and a body going out of play or back in takes its limbs and volumes with it. Here the
// ends of created proxies wait beside the lists, and those of destroyed ones are marked where they
// lie, until the sweep is next used for anything but creating and destroying: then one pass over
// each axis takes out the marked ends and lays in the waiting ones. A proxy is given its handle,
// and its pairs are made and dropped, when it is created or destroyed, in the order Bullet's own
// sweep gives them: the pairs a new proxy makes on the last axis come from a pass over the ends
// beyond its own on that axis, without moving any. So every proxy, pair and pair order is what
// Bullet's own sweep gives.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace engine {

class TriggerSweep : public btBroadphaseInterface {
 public:
  /// How far a trigger's kept box reaches beyond its true box on the vertical axis, at least.
  static constexpr float VerticalMargin = 1;
  /// The step a trigger's kept vertical ends are rounded outwards to.
  static constexpr float VerticalStep = 1;

  /// A sweep over the given bounds with room for capacity objects, whose pairs go to pairs;
  /// without the tree Bullet can keep for ray tests (a ray walks every object).
  TriggerSweep(const btVector3& low, const btVector3& high, unsigned capacity, btOverlappingPairCache* pairs);
  ~TriggerSweep() override;

  /// Bullet's sweep underneath, its lists settled.
  bt32BitAxisSweep3& sweep() {
    Settle();
    return *handles;
  }
  /// Calls f with each other handle in use whose box overlaps the proxy's, without settling the
  /// lists.
  template <class F>
  void ForEachOverlapping(const btBroadphaseProxy& proxy, F&& f);
  /// The highest handle given out: handles are taken lowest first, so every one up to it has
  /// been in use.
  unsigned highestHandle() const { return highest; }

  btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shapeType, void* object, int group, int mask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high, btDispatcher* dispatcher) override;
  /// The proxy's true box, as last given.
  void getAabb(btBroadphaseProxy* proxy, btVector3& low, btVector3& high) const override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& low,
               const btVector3& high) override;
  void aabbTest(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override;
  const btOverlappingPairCache* getOverlappingPairCache() const override;
  void getBroadphaseAabb(btVector3& low, btVector3& high) const override;
  void resetPool(btDispatcher* dispatcher) override;
  void printStats() override;

 private:
  using Sweep = btAxisSweep3Internal<unsigned>;
  /// The vertical ends the sweep keeps for a trigger's handle.
  struct Kept {
    float low = 0, high = 0;
  };
  /// A handle's ends as Bullet's sweep quantizes them (even for a low end, odd for a high one),
  /// whether or not they are in its lists yet. Bullet's own overlap tests compare the places of a
  /// high end and a low end in a list, which never tie, so comparing these is the same test.
  struct Ends {
    unsigned low[3], high[3];
  };
  /// What the sweep holds for a handle: its ends, whether they are in the lists, and while they
  /// wait, how many proxies had been created since the lists were settled when it was (0 when
  /// not waiting).
  struct Held : Ends {
    unsigned waitingAs = 0;
    bool laid = false;
    /// Its handle is in use (a free one's ends are stale).
    bool InUse() const { return laid || waitingAs; }
  };
  /// A handle whose end a new one passes on the last axis: the end's place, its rank among ends
  /// of that place (in the list for a laid end, by creation for a waiting one, which lies beyond).
  struct Passed {
    unsigned pos, rank, waiting, handle;
  };
  /// An end waiting to go into the list of an axis, with the handle it belongs to.
  struct Waiting {
    unsigned pos, handle;
  };
  /// Makes the kept ends for a trigger whose true box is low to high.
  static Kept Taller(const btVector3& low, const btVector3& high);
  /// Gives Bullet's sweep the true box with the kept vertical ends.
  static void Widen(btVector3& low, btVector3& high, Kept kept);
  /// A handle's ends on the first axis, kept apart as well, so that a pass over every handle reads
  /// little memory to rule most of them out; a free handle's rule out nearly every other.
  struct Span {
    unsigned low, high;
  };
  static constexpr Span FreeSpan{~0u, 0};
  /// Whether two handles' boxes overlap on the first axes axes.
  static bool Overlap(const Ends& a, const Ends& b, int axes) {
    for (int axis = 0; axis < axes; ++axis)
      if (a.high[axis] < b.low[axis] || b.high[axis] < a.low[axis]) return false;
    return true;
  }
  static bool Apart(Span a, Span b) { return a.high < b.low || b.high < a.low; }
  /// Keeps what the sweep holds for a handle in use, and its span.
  void Hold(unsigned handle, const Ends& ends);
  /// The ends Bullet's sweep makes of a box.
  Ends Quantize(const btVector3& low, const btVector3& high) const;
  /// Makes and drops the pairs of a handle just given out, as Bullet's sweep does when it moves
  /// the handle's ends on the last axis into place.
  void Pair(unsigned handle, btDispatcher* dispatcher);
  /// Lays the waiting ends into the lists and takes the marked ones out, one pass over each axis.
  void Settle();
  /// Lays the waiting ends of one axis, sorted, into its list, from the first place that changes.
  void Settle(int axis, std::vector<Waiting>& sorted);

  /// Called through Bullet's interface, so that only Bullet's own build of the sweep runs.
  std::unique_ptr<btBroadphaseInterface> inner;
  bt32BitAxisSweep3* handles;
  /// By handle (the proxy's unique id); Kept read only for triggers.
  std::vector<Kept> kept;
  std::vector<Held> held;
  std::vector<Span> spans;
  /// Handles created since the lists were last settled, in the order they were created, and how
  /// many have been created since then.
  std::vector<unsigned> created;
  unsigned creations = 0;
  /// The handles a new one passes, adding and then dropping pairs.
  std::vector<Passed> adding, dropping;
  /// Where the lowest marked end of each axis lies; none marked, past every end.
  unsigned lowestMarked[3];
  /// Room for one axis's ends while it is settled.
  std::vector<Sweep::Edge> scratch;
  std::vector<Waiting> waiting;
  unsigned highest = 0;
};

template <class F>
void TriggerSweep::ForEachOverlapping(const btBroadphaseProxy& proxy, F&& f) {
  const auto id = static_cast<unsigned>(proxy.m_uniqueId);
  const Held& own = held[id];
  const Span span = spans[id];
  for (unsigned i = 1; i <= highest; ++i)
    if (i != id && !Apart(span, spans[i]) && held[i].InUse() && Overlap(own, held[i], 3)) f(handles->getHandle(i));
}

}  // namespace engine
