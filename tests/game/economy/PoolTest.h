#pragma once
// A test on the small economy scene, holding the scene's pool.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "game/economy/ObjectPool.h"
#include "tests/game/economy/EconomyFixture.h"
#include "tests/support/TestGame.h"

namespace test {

class PoolTest : public ::testing::Test {
 protected:
  /// Loads the economy scene made with counts and takes its pool.
  void Load(const PoolCounts& counts) {
    ProvideEconomyTemplates();
    game.Load(EconomyScene(counts));
    pool = game::ObjectPool::instance;
    ASSERT_NE(pool, nullptr);
  }

  TestGame game;
  game::ObjectPool* pool = nullptr;
};

/// Each axis of a within tolerance of b's.
inline void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace test
