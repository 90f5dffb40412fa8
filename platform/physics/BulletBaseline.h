#pragma once
// A PhysicsCrowd in plain Bullet, set up the way one would who knows Bullet well, for
// bench_physics to measure the engine against; nothing in the game uses it.
//
// Every collider is a Bullet object: the walkers' capsules and the limbs are rigid bodies, each
// trigger a kinematic object without contact response, moved onto its walker before every step.
// The broadphase is an axis sweep over the ground (without the tree it keeps for ray tests, as
// the crowd casts none): on this crowd it beats the tree broadphase at every size measured. It
// pairs only what Bullet's own group and mask test lets through (the layer matrix
// as it stands when the baseline is made), and never two objects of one walker. A pair with a
// trigger is decided in the near callback by the exact test, with no collision algorithm and no
// manifold; the pair itself remembers the last step it touched at, so enters and exits come from
// one walk over the pairs with no sorting, and a pair the broadphase drops while it touched is an
// exit there and then.
#include <memory>

#include "platform/physics/PhysicsCrowd.h"

namespace engine {

class BulletBaseline {
 public:
  /// The crowd must outlive the baseline.
  explicit BulletBaseline(const PhysicsCrowd::Description& crowd);
  ~BulletBaseline();
  BulletBaseline(const BulletBaseline&) = delete;
  BulletBaseline& operator=(const BulletBaseline&) = delete;

  /// One physics tick: velocities set, triggers moved onto their walkers, the step with the
  /// trigger pairs' enters and exits.
  void Step(float fixedDeltaTime);
  /// Enter and exit calls so far, counting one call for each side of a pair as the engine does.
  long long enterCalls() const;
  long long exitCalls() const;
  /// Trigger pairs touching at the last tick.
  int pairCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
