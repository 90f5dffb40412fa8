// A crowd like the one bench_physics measures, run through the engine and through the plain-Bullet
// baseline: both must find the same trigger enters and exits, or the benchmark compares two
// different pieces of work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsCrowd.h"
#include "platform/physics/PhysicsLayers.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::BulletBaseline;
using engine::PhysicsCrowd;

constexpr float Tick = 0.02f;

glm::vec3 Velocity(int walker, int t) {
  float a = 0.5f * Tick * static_cast<float>(t) + 0.7f * static_cast<float>(walker);
  return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

/// Walkers on two body layers, each with a target sphere and a spotter that sees only targets
/// (the fight's layers), the player's layer with a sphere that touches bodies, and two rag-dolls
/// lying beside the field.
PhysicsCrowd::Description Crowd() {
  PhysicsCrowd::Description d;
  d.capsuleRadius = 0.38f;
  d.capsuleCentre = {0, 1.05f, 0};
  d.velocity = Velocity;
  std::uint32_t state = 99;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  d.walkers.push_back({{33, 0, 33}, 8, 0, {{8, 0.8f, {0, 0.8f, 0}}}});
  for (int i = 0; i < 150; ++i) {
    glm::vec3 feet(next() * 67, 0, next() * 67);
    float spotter = i % 2 ? 6 : 9;
    d.walkers.push_back({feet, 9 + i % 2, 1, {{15, 0.55f, {0, 1, 0}}, {14, spotter, {0, 1, 0}}}});
  }
  d.limbs = {{{0, 0.72f, 0}, 0.24f, 0.84f, {0, 0.42f, 0}, 3, 0, 0}, {{0, 1.58f, 0}, 0.25f, 0, {0, 0.26f, 0}, 1, 35, 30}};
  d.limbDrag = 1;
  d.fallenRotation = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0));
  d.fallen = {{110, 0.26f, 10}, {110, 0.26f, 20}};
  d.groundCentre = {50, 0, 33};
  d.groundSide = 160;
  return d;
}

TEST(CrowdTest, EngineFindsTheSameTriggerCallsAsPlainBullet) {
  const PhysicsCrowd::Description description = Crowd();
  test::TestGame game{{.frameTime = Tick}};
  engine::Content::Load<engine::PhysicsLayers>("Physics/Layers")->Apply();
  engine::Physics::IgnoreLayerCollision(14, 15, false);
  PhysicsCrowd crowd(description);
  crowd.Build(game.scene());
  BulletBaseline baseline(description);
  for (int t = 0; t < 200; ++t) {
    baseline.Step(Tick);
    game.Step();
  }
  EXPECT_GT(crowd.enters, 500) << "the crowd should meet and part often";
  EXPECT_GT(crowd.exits, 500);
  EXPECT_EQ(crowd.enters, baseline.enterCalls());
  EXPECT_EQ(crowd.exits, baseline.exitCalls());
}

}  // namespace
