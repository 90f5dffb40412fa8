// The sweep's own laying of created proxies and taking out of destroyed ones against Bullet's own
// sweep: the same script of runs of creations, runs of destructions, proxies destroyed and made
// again at once (a body rebuilt) and moves goes to a TriggerSweep and to a plain Bullet sweep, each
// with a pair cache of its own, whose filter keeps some pairs out. After every step both must have handed out the same handles
// and hold the same pairs in the same order; now and then, both sweeps' lists must hold the same ends for every proxy. Half the
// boxes lie on a coarse grid, so that many ends share a place and the order of ends of one place shows. A wrong end left in a
// list, an end laid in the wrong place, a handle freed out of order, or a pair made, kept or dropped out of Bullet's order would
// show there.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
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

/// A box somewhere in a crowd on the ground; on a grid of half a metre half the time.
std::pair<btVector3, btVector3> Box(Draw& draw) {
  btVector3 centre(draw.Uniform(-30, 30), draw.Uniform(0, 2), draw.Uniform(-30, 30));
  btVector3 half(draw.Uniform(0.2f, 3), draw.Uniform(0.2f, 1.5f), draw.Uniform(0.2f, 3));
  if (draw.Below(2) == 0) {
    for (int axis = 0; axis < 3; ++axis) {
      centre[axis] = std::round(centre[axis] * 2) / 2;
      half[axis] = std::round(half[axis] * 2) / 2 + 0.5f;
    }
  }
  return {centre - half, centre + half};
}

/// The pairs a cache holds, in its order, as handle numbers.
std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache) {
  std::vector<std::pair<int, int>> out;
  btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return out;
}

struct Scripted {
  btHashedOverlappingPairCache ourPairs, theirPairs;
  engine::TriggerSweep ours{Low, High, Room, &ourPairs};
  bt32BitAxisSweep3 theirs{Low, High, Room, &theirPairs, true};
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> live;
  int objects = 0;

  /// A proxy of one of three groups, which pairs with some of them (the caches' own filter).
  void Create(const std::pair<btVector3, btVector3>& box, Draw& draw) {
    void* owner = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++objects));
    const int group = 1 << draw.Below(3), mask = 1 + draw.Below(7);
    btBroadphaseProxy* a = ours.createProxy(box.first, box.second, SPHERE_SHAPE_PROXYTYPE, owner, group, mask, nullptr);
    btBroadphaseProxy* b = theirs.createProxy(box.first, box.second, SPHERE_SHAPE_PROXYTYPE, owner, group, mask, nullptr);
    ASSERT_EQ(a->m_uniqueId, b->m_uniqueId);
    live.emplace_back(a, b);
  }
  void Destroy(size_t i) {
    ours.destroyProxy(live[i].first, nullptr);
    theirs.destroyProxy(live[i].second, nullptr);
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
  }
  /// Every live proxy has the same ends in both sweeps' lists.
  void ExpectSameEnds() {
    bt32BitAxisSweep3& settled = ours.sweep();
    for (auto [a, b] : live) {
      btVector3 ourLow, ourHigh, theirLow, theirHigh;
      settled.unQuantize(a, ourLow, ourHigh);
      theirs.unQuantize(b, theirLow, theirHigh);
      ASSERT_EQ(ourLow, theirLow) << "handle " << a->m_uniqueId;
      ASSERT_EQ(ourHigh, theirHigh) << "handle " << a->m_uniqueId;
    }
  }
};

TEST(TriggerSweepTest, ProxiesComeAndGoAsInBulletsOwnSweep) {
  Scripted s;
  Draw draw(17);
  int created = 0, destroyed = 0, rebuilt = 0;
  for (int step = 0; step < 4000; ++step) {
    const int what = draw.Below(20);
    if (what < 7 && s.live.size() < Room - 20) {
      // A run of creations, as when a fighter and its limbs come into play.
      for (int n = 1 + draw.Below(8); n > 0; --n, ++created) ASSERT_NO_FATAL_FAILURE(s.Create(Box(draw), draw));
    } else if (what < 10 && !s.live.empty()) {
      // A run of destructions, as when a body and its limbs go out of play together.
      for (int n = 1 + draw.Below(6); n > 0 && !s.live.empty(); --n, ++destroyed)
        s.Destroy(static_cast<size_t>(draw.Below(static_cast<int>(s.live.size()))));
    } else if (what < 13 && !s.live.empty()) {
      // A body rebuilt: out and straight back in, sometimes elsewhere.
      const size_t i = static_cast<size_t>(draw.Below(static_cast<int>(s.live.size())));
      btVector3 low, high;
      s.ours.getAabb(s.live[i].first, low, high);
      s.Destroy(i);
      ASSERT_NO_FATAL_FAILURE(s.Create(draw.Below(2) ? std::pair{low, high} : Box(draw), draw));
      ++rebuilt;
    } else if (what < 19 && !s.live.empty()) {
      const size_t i = static_cast<size_t>(draw.Below(static_cast<int>(s.live.size())));
      auto [low, high] = Box(draw);
      s.ours.setAabb(s.live[i].first, low, high, nullptr);
      s.theirs.setAabb(s.live[i].second, low, high, nullptr);
    } else {
      ASSERT_NO_FATAL_FAILURE(s.ExpectSameEnds()) << "step " << step;
    }
    ASSERT_EQ(Pairs(s.ourPairs), Pairs(s.theirPairs)) << "step " << step;
  }
  ASSERT_NO_FATAL_FAILURE(s.ExpectSameEnds());
  // The script did what it is for: many of each, with pairs about.
  EXPECT_GT(created, 2000);
  EXPECT_GT(destroyed, 1500);
  EXPECT_GT(rebuilt, 300);
  EXPECT_GT(s.ourPairs.getNumOverlappingPairs(), 20);
}

}  // namespace
