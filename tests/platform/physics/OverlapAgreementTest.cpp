// The trigger pass's exact overlap tests against Bullet's own collision algorithms, on a large
// fixed-seed table of spheres, capsules (on all three axes) and boxes (small ones with their
// smaller margins too) in random poses: pairs spread from well apart to deep inside each other,
// and pairs placed just off the touching distance on either side. Bullet answers with the collision
// algorithm its dispatcher picks for the pair in a step: a pair touches when the algorithm makes a
// contact point at distance 0 or less. Its iterative algorithms are only so exact, so a pair whose Bullet distance lies within
// Band of 0 counts for neither side; it is tallied apart, and must stay a small share of the table.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PrimitiveOverlap.h"
#include "tests/platform/physics/SeededDraw.h"

namespace {

using engine::Primitive;

constexpr float Band = 1e-3f;
constexpr int PairsPerKind = 1500;

enum class Kind { Sphere, Capsule, Box };
const char* Name(Kind k) { return k == Kind::Sphere ? "sphere" : k == Kind::Capsule ? "capsule" : "box"; }

using Draw = test::SeededDraw;

std::unique_ptr<btCollisionShape> MakeShape(Kind kind, Draw& draw) {
  switch (kind) {
    case Kind::Sphere:
      return std::make_unique<btSphereShape>(draw.Uniform(0.05f, 2));
    case Kind::Capsule: {
      float radius = draw.Uniform(0.05f, 1), height = draw.Uniform(0, 3);
      int axis = static_cast<int>(draw.Uniform(0, 2.999f));
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, height);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, height);
      return std::make_unique<btCapsuleShape>(radius, height);
    }
    case Kind::Box: {
      // Every other box has an edge under 0.8, where Bullet shrinks the margin.
      float smallest = draw.Uniform(0, 1) < 0.5f ? 0.02f : 0.4f;
      return std::make_unique<btBoxShape>(
          btVector3(draw.Uniform(smallest, 2), draw.Uniform(smallest, 2), draw.Uniform(smallest, 2)));
    }
  }
  return nullptr;
}

/// The least distance of the contact points Bullet's own algorithm for the two shapes makes (the
/// one its world runs in a step), or a large value when it makes none.
float BulletDistance(btCollisionDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b) {
  btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  btManifoldResult result(&wa, &wb);
  algorithm->processCollision(&wa, &wb, btDispatcherInfo(), &result);
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  float distance = BT_LARGE_FLOAT;
  for (int m = 0; m < manifolds.size(); ++m)
    for (int p = 0; p < manifolds[m]->getNumContacts(); ++p)
      distance = std::min(distance, manifolds[m]->getContactPoint(p).getDistance());
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return distance;
}

bool Touching(btCollisionObject& a, btCollisionObject& b) {
  return engine::Touching(engine::PrimitiveOf(*a.getCollisionShape(), a.getWorldTransform()),
                          engine::PrimitiveOf(*b.getCollisionShape(), b.getWorldTransform()));
}

class OverlapAgreementTest : public ::testing::Test {
 protected:
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
};

TEST_F(OverlapAgreementTest, ExactTestsAnswerAsBulletsAlgorithmsDo) {
  const Kind kinds[] = {Kind::Sphere, Kind::Capsule, Kind::Box};
  Draw draw(20261224);
  int checked = 0, banded = 0;
  for (Kind ka : kinds)
    for (Kind kb : kinds) {
      if (kb < ka) continue;
      int touching = 0, apart = 0, disagreements = 0;
      std::string first;
      for (int i = 0; i < PairsPerKind; ++i) {
        std::unique_ptr<btCollisionShape> sa = MakeShape(ka, draw), sb = MakeShape(kb, draw);
        btCollisionObject a, b;
        a.setCollisionShape(sa.get());
        b.setCollisionShape(sb.get());
        // Moving objects, which the dispatcher pairs.
        a.setCollisionFlags(0);
        b.setCollisionFlags(0);
        btVector3 centre(draw.Uniform(-5, 5), draw.Uniform(-5, 5), draw.Uniform(-5, 5));
        a.setWorldTransform(btTransform(draw.Rotation(), centre));
        btVector3 direction = draw.Direction();
        btQuaternion rotation = draw.Rotation();
        auto placeB = [&](float along) { b.setWorldTransform(btTransform(rotation, centre + direction * along)); };
        // Most pairs anywhere from deep inside to well apart; every third one just off the
        // touching distance along its direction (found by halving), on either side.
        btVector3 lowA, highA, lowB, highB;
        sa->getAabb(btTransform::getIdentity(), lowA, highA);
        sb->getAabb(btTransform::getIdentity(), lowB, highB);
        float reach = (highA - lowA).length() / 2 + (highB - lowB).length() / 2;
        float along = draw.Uniform(0, 1.1f * reach);
        if (i % 3 == 0) {
          float inside = 0, outside = 1.1f * reach;
          for (int step = 0; step < 40; ++step) {
            float middle = (inside + outside) / 2;
            placeB(middle);
            (Touching(a, b) ? inside : outside) = middle;
          }
          along = (inside + outside) / 2 + (draw.Uniform(0, 1) < 0.5f ? -1 : 1) * draw.Uniform(2, 20) * Band;
        }
        placeB(along);
        float distance = BulletDistance(dispatcher, a, b);
        ++checked;
        if (std::abs(distance) <= Band) {
          ++banded;
          continue;
        }
        bool bullet = distance < 0;
        (bullet ? touching : apart) += 1;
        if (bullet == Touching(a, b)) continue;
        if (++disagreements == 1)
          first = "pair " + std::to_string(i) + ": Bullet's distance " + std::to_string(distance) + ", ours says " +
                  (bullet ? "apart" : "touching");
      }
      SCOPED_TRACE(std::string(Name(ka)) + " against " + Name(kb));
      EXPECT_EQ(disagreements, 0) << first;
      // Both answers come up often, or the table shows nothing.
      EXPECT_GT(touching, PairsPerKind / 5);
      EXPECT_GT(apart, PairsPerKind / 5);
    }
  EXPECT_LT(banded, checked / 50) << "too many pairs too near the touching distance to tell";
}

/// Calls f with each two kinds of shape at each place of the shortcut tests: near the origin and
/// far out in the world, where rounding is coarser. Failures name the kinds and the place.
template <class F>
void ForEachPairing(F&& f) {
  const Kind kinds[] = {Kind::Sphere, Kind::Capsule, Kind::Box};
  const btVector3 places[] = {{0, 0, 0}, {1500, -300, -1800}};
  for (Kind ka : kinds)
    for (Kind kb : kinds)
      for (const btVector3& place : places) {
        SCOPED_TRACE(std::string(Name(ka)) + " against " + Name(kb) + " at x " + std::to_string(place.x()));
        f(ka, kb, place);
      }
}

// The answer from the distance of the centres against the full test, on a fixed-seed table of
// pairs of every kind from deep inside to well apart and just off the touching distance, near the
// origin and far out in the world, where rounding is coarser.
TEST(OverlapShortcutTest, EnclosingBallsAnswerAsTheFullTest) {
  Draw draw(1224);
  ForEachPairing([&](Kind ka, Kind kb, const btVector3& place) {
    int touching = 0, disagreements = 0;
    std::string first;
    for (int i = 0; i < PairsPerKind; ++i) {
      std::unique_ptr<btCollisionShape> sa = MakeShape(ka, draw), sb = MakeShape(kb, draw);
      const btVector3 centre = place + btVector3(draw.Uniform(-5, 5), draw.Uniform(-5, 5), draw.Uniform(-5, 5));
      const Primitive a = engine::PrimitiveOf(*sa, btTransform(draw.Rotation(), centre));
      const btVector3 direction = draw.Direction();
      const btQuaternion rotation = draw.Rotation();
      auto placeB = [&](float along) { return engine::PrimitiveOf(*sb, btTransform(rotation, centre + direction * along)); };
      const float reach = 1.1f * (engine::Enclosing(a) + engine::Enclosing(placeB(0)));
      float along = draw.Uniform(0, reach);
      if (i % 3 == 0) {
        // Just off the touching distance, found by halving.
        float inside = 0, outside = reach;
        for (int step = 0; step < 40; ++step) {
          const float middle = (inside + outside) / 2;
          (engine::Touching(a, placeB(middle)) ? inside : outside) = middle;
        }
        along = draw.Uniform(0, 1) < 0.5f ? inside : outside;
      }
      const Primitive b = placeB(along);
      const bool full = engine::Touching(a, b);
      touching += full;
      if (engine::TouchingEnclosed(a, engine::Enclosing(a), b, engine::Enclosing(b)) == full) continue;
      if (++disagreements == 1) first = "pair " + std::to_string(i) + ": the full test says " + (full ? "touching" : "apart");
    }
    EXPECT_EQ(disagreements, 0) << first;
    EXPECT_GT(touching, PairsPerKind / 5);
    EXPECT_LT(touching, PairsPerKind * 4 / 5);
  });
}

// A verdict from the centres holds while the two volumes move less than its slack, whatever they
// turn: pairs of every kind, each moved and turned at random by a share of its slack, near the
// origin and far out in the world.
TEST(OverlapShortcutTest, VerdictsHoldWhileTheVolumesMoveWithinTheirSlack) {
  Draw draw(2024);
  ForEachPairing([&](Kind ka, Kind kb, const btVector3& place) {
    int kept = 0;
    for (int i = 0; i < PairsPerKind; ++i) {
      std::unique_ptr<btCollisionShape> sa = MakeShape(ka, draw), sb = MakeShape(kb, draw);
      const btVector3 centreA = place + btVector3(draw.Uniform(-5, 5), draw.Uniform(-5, 5), draw.Uniform(-5, 5));
      const Primitive a = engine::PrimitiveOf(*sa, btTransform(draw.Rotation(), centreA));
      const float reach = 1.5f * engine::Enclosing(a) + 2;
      const btVector3 centreB = centreA + draw.Direction() * draw.Uniform(0, reach);
      const Primitive b = engine::PrimitiveOf(*sb, btTransform(draw.Rotation(), centreB));
      const engine::Reach ra = engine::ReachOf(a, engine::Enclosing(a)), rb = engine::ReachOf(b, engine::Enclosing(b));
      const engine::ByCentres near = engine::Screen(ra, rb);
      if (near == engine::ByCentres::Unsure) continue;
      const float slack = engine::Slack(ra, rb, near);
      ASSERT_GT(slack, 0) << "pair " << i;
      const float share = draw.Uniform(0, 1), used = 0.98f * slack;
      const Primitive a2 = engine::PrimitiveOf(*sa, btTransform(draw.Rotation(), centreA + draw.Direction() * (used * share)));
      const Primitive b2 =
          engine::PrimitiveOf(*sb, btTransform(draw.Rotation(), centreB + draw.Direction() * (used * (1 - share))));
      const float moved = engine::Moved(ra, engine::ReachOf(a2, engine::Enclosing(a2))) +
                          engine::Moved(rb, engine::ReachOf(b2, engine::Enclosing(b2)));
      if (moved >= slack) continue;
      ++kept;
      EXPECT_EQ(engine::Touching(a2, b2), near == engine::ByCentres::Inside)
          << "pair " << i << " moved " << moved << " of " << slack;
    }
    EXPECT_GT(kept, PairsPerKind / 10);
  });
}

// Where the volumes reach farthest from their centres: cubes corner to corner along their
// diagonal (grown by the margin along each axis) and capsules end to end along their axis, each
// pair just touching and just apart.
TEST(OverlapShortcutTest, FarthestReachesTouchAsTheFullTestSays) {
  btBoxShape cube(btVector3(1, 1, 1));
  btCapsuleShape capsule(0.3f, 2);
  const btVector3 diagonal = btVector3(1, 1, 1).normalized(), up(0, 1, 0);
  const struct {
    const btCollisionShape* shape;
    btVector3 direction;
  } cases[] = {{&cube, diagonal}, {&capsule, up}};
  for (const auto& c : cases) {
    const Primitive a = engine::PrimitiveOf(*c.shape, btTransform::getIdentity());
    auto at = [&](float along) {
      return engine::PrimitiveOf(*c.shape, btTransform(btQuaternion::getIdentity(), c.direction * along));
    };
    float inside = 0, outside = 3 * engine::Enclosing(a);
    for (int step = 0; step < 40; ++step) {
      const float middle = (inside + outside) / 2;
      (engine::Touching(a, at(middle)) ? inside : outside) = middle;
    }
    ASSERT_GT(inside, 1.9f * engine::Enclosing(a) - 0.1f);
    for (float along : {inside, outside}) {
      const Primitive b = at(along);
      EXPECT_EQ(engine::TouchingEnclosed(a, engine::Enclosing(a), b, engine::Enclosing(b)), engine::Touching(a, b))
          << "at " << along;
    }
  }
}

}  // namespace
