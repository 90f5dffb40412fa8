// The sweep's late burial of destroyed proxies against Bullet's own removal: the same script of
// creations, moves and runs of destructions goes to a TriggerSweep and to a plain Bullet sweep,
// each with a pair cache of its own. After every step of the script both must have handed out
// the same handles and hold the same pairs in the same order; a wrong end left in a list, a
// handle freed out of order or a pair kept would show there.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/TriggerSweep.h"
#include "tests/platform/physics/SeededDraw.h"

namespace {

constexpr unsigned Room = 300;
const btVector3 Low(-100, -20, -100), High(100, 20, 100);

using Draw = test::SeededDraw;

/// A box somewhere in a crowd on the ground.
std::pair<btVector3, btVector3> Box(Draw& draw) {
  const btVector3 centre(draw.Uniform(-30, 30), draw.Uniform(0, 2), draw.Uniform(-30, 30));
  const btVector3 half(draw.Uniform(0.2f, 3), draw.Uniform(0.2f, 1.5f), draw.Uniform(0.2f, 3));
  return {centre - half, centre + half};
}

/// The pairs a cache holds, in its order, as handle numbers.
std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache) {
  std::vector<std::pair<int, int>> out;
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return out;
}

TEST(TriggerSweepTest, DestroyedProxiesLeaveAsBulletsOwnRemovalLeavesThem) {
  btHashedOverlappingPairCache ourPairs, theirPairs;
  engine::TriggerSweep ours(Low, High, Room, &ourPairs);
  bt32BitAxisSweep3 theirs(Low, High, Room, &theirPairs, true);
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> live;
  Draw draw(17);
  int objects = 0, burials = 0;
  for (int step = 0; step < 3000; ++step) {
    const int what = draw.Below(20);
    if (what < 9 && live.size() < Room - 10) {
      auto [low, high] = Box(draw);
      void* owner = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++objects));
      btBroadphaseProxy* a = ours.createProxy(low, high, SPHERE_SHAPE_PROXYTYPE, owner, 1, -1, nullptr);
      btBroadphaseProxy* b = theirs.createProxy(low, high, SPHERE_SHAPE_PROXYTYPE, owner, 1, -1, nullptr);
      ASSERT_EQ(a->m_uniqueId, b->m_uniqueId) << "step " << step;
      live.emplace_back(a, b);
    } else if (what < 11 && !live.empty()) {
      // A run of destructions, as when a body and its limbs go out of play together.
      for (int n = 1 + draw.Below(6); n > 0 && !live.empty(); --n) {
        const size_t i = static_cast<size_t>(draw.Below(static_cast<int>(live.size())));
        ours.destroyProxy(live[i].first, nullptr);
        theirs.destroyProxy(live[i].second, nullptr);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      }
      ++burials;
    } else if (!live.empty()) {
      const size_t i = static_cast<size_t>(draw.Below(static_cast<int>(live.size())));
      auto [low, high] = Box(draw);
      ours.setAabb(live[i].first, low, high, nullptr);
      theirs.setAabb(live[i].second, low, high, nullptr);
    }
    ASSERT_EQ(Pairs(ourPairs), Pairs(theirPairs)) << "step " << step;
  }
  // The script did what it is for: many runs buried, with pairs about.
  EXPECT_GT(burials, 200);
  EXPECT_GT(ourPairs.getNumOverlappingPairs(), 20);
}

}  // namespace
