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
// A destroyed proxy's ends are taken out of the sweep's lists only when the sweep is next used
// for anything but destroying: Bullet moves each proxy's six ends one place at a time to the
// far end of the lists, so that taking out the limbs and volumes of a body going out of play
// costs as many swaps, each, as the world has ends, where one pass over the lists takes them all
// out at once. The pairs of a destroyed proxy go at once, and its handle is freed in the same
// order as Bullet frees it, so every later proxy, pair and pair order is what Bullet's own
// removal gives.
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

  /// Bullet's sweep underneath, for looking at its handles (of which destroyed ones may not yet
  /// be free).
  bt32BitAxisSweep3& sweep() { return *handles; }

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
  /// The vertical ends the sweep keeps for a trigger's handle.
  struct Kept {
    float low = 0, high = 0;
  };
  /// Makes the kept ends for a trigger whose true box is low to high.
  static Kept Taller(const btVector3& low, const btVector3& high);
  /// Gives Bullet's sweep the true box with the kept vertical ends.
  static void Widen(btVector3& low, btVector3& high, Kept kept);
  /// Takes the ends of the proxies destroyed since the last call out of the sweep's lists, one
  /// pass over each axis, and frees their handles in the order they were destroyed.
  void Bury();

  /// Called through Bullet's interface, so that only Bullet's own build of the sweep runs.
  std::unique_ptr<btBroadphaseInterface> inner;
  bt32BitAxisSweep3* handles;
  /// By handle (the proxy's unique id); read only for triggers.
  std::vector<Kept> kept;
  /// Handles destroyed and not yet buried, in the order they were destroyed; and by handle,
  /// whether it is among them.
  std::vector<unsigned> dying;
  std::vector<char> isDying;
};

}  // namespace engine
