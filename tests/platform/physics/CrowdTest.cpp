// The crowd that bench_physics measures, run through the engine and through the plain-Bullet
// baseline: both must find the same trigger enters and exits, or the benchmark compares two
// different pieces of work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletBaseline.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

constexpr float Tick = 0.02f;
int tick = 0;
long long enters = 0, exits = 0;

glm::vec3 Velocity(int character, int t) {
  float a = 0.5f * Tick * static_cast<float>(t) + 0.7f * static_cast<float>(character);
  return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

class Walker : public engine::Component {
 public:
  int index = 0;
  engine::Rigidbody* body = nullptr;
  void FixedUpdate() override { body->SetVelocity(Velocity(index, tick)); }
};

class Ticks : public engine::Component {
 public:
  static constexpr int ExecutionOrder = -1000;
  void FixedUpdate() override { ++tick; }
};

class Counter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++enters; }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

TEST(CrowdTest, EngineFindsTheSameTriggerCallsAsPlainBullet) {
  std::vector<glm::vec3> positions;
  std::uint32_t state = 99;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 150; ++i) positions.push_back({next() * 67, 0, next() * 67});

  engine::BulletBaseline baseline({.positions = positions, .velocity = Velocity});
  test::TestGame game{{.frameTime = Tick}};
  tick = 0;
  enters = exits = 0;
  game.scene().CreateObject("ticks").AddComponent<Ticks>();
  for (size_t i = 0; i < positions.size(); ++i) {
    engine::SceneObject& o = test::Place(game.scene(), "character", positions[i]);
    auto& body = test::Character(o);
    body.SetUseGravity(false);
    test::Sphere(o, 5, true).SetCenter({0, 1, 0});
    auto& walker = o.AddComponent<Walker>();
    walker.index = static_cast<int>(i);
    walker.body = &body;
    o.AddComponent<Counter>();
  }
  for (int t = 0; t < 200; ++t) {
    baseline.Step(Tick);
    game.Step();
  }
  EXPECT_GT(enters, 500) << "the crowd should meet and part often";
  EXPECT_EQ(enters, baseline.enterCalls());
  EXPECT_EQ(exits, baseline.exitCalls());
}

}  // namespace
