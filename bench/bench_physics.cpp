// Cost of a physics tick for a crowd of characters (a capsule body driven by setting its
// velocity every tick and a trigger sphere of radius 5 each) on a field crowded enough that every
// sphere overlaps several others. BM_RawBulletStep is Bullet alone with the least code that finds
// the same trigger enters and exits; BM_EngineStep is the same crowd through our components: the
// frame with FixedUpdate setting the velocities, the transform sync and the trigger calls.
// Counters: time per character, trigger calls per tick, touching trigger pairs per character (the
// work per character; averaged over untimed ticks after the timed ones), and
// (engine) heap allocations per tick made through operator new (Bullet allocates through its own
// allocator).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/HeapCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr float Tick = 0.02f;
/// Field area per character: with trigger spheres of radius 5 each sphere overlaps about ten
/// others and a few capsules, whatever the crowd's size.
constexpr float AreaPerCharacter = 30;
constexpr int WarmUpTicks = 50;
/// Untimed ticks after the timed ones over which the touching pairs are averaged.
constexpr int PairTicks = 20;

/// Each character walks a circle of radius 6 at 3 units per second, starting at its own angle.
glm::vec3 CrowdVelocity(int character, int tick) {
  float a = 0.5f * Tick * static_cast<float>(tick) + 0.7f * static_cast<float>(character);
  return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

/// Feet positions spread over a square field by a fixed-seed generator.
std::vector<glm::vec3> CrowdPositions(int count) {
  float side = std::sqrt(AreaPerCharacter * static_cast<float>(count));
  std::vector<glm::vec3> out;
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    float x = next() * side;
    float z = next() * side;
    out.push_back({x, 0, z});
  }
  return out;
}

void Report(benchmark::State& state, long long enters, long long exits, long long pairs) {
  auto n = static_cast<double>(state.range(0));
  state.counters["pairs_per_character"] = static_cast<double>(pairs) / PairTicks / n;
  state.counters["time_per_character"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["enter_calls_per_tick"] = benchmark::Counter(static_cast<double>(enters), benchmark::Counter::kAvgIterations);
  state.counters["exit_calls_per_tick"] = benchmark::Counter(static_cast<double>(exits), benchmark::Counter::kAvgIterations);
}

void BM_RawBulletStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::BulletBaseline crowd({.positions = CrowdPositions(count), .velocity = CrowdVelocity});
  for (int i = 0; i < WarmUpTicks; ++i) crowd.Step(Tick);
  long long enters = crowd.enterCalls(), exits = crowd.exitCalls();
  for (auto _ : state) crowd.Step(Tick);
  enters = crowd.enterCalls() - enters;
  exits = crowd.exitCalls() - exits;
  long long pairs = 0;
  for (int i = 0; i < PairTicks; ++i) {
    crowd.Step(Tick);
    pairs += crowd.pairCount();
  }
  Report(state, enters, exits, pairs);
}

long long engineTick = 0;
long long engineEnters = 0, engineExits = 0;

/// Sets its character's velocity every physics tick, as the movement component does.
class Walker : public engine::Component {
 public:
  int index = 0;
  engine::Rigidbody* body = nullptr;
  void FixedUpdate() override { body->SetVelocity(CrowdVelocity(index, static_cast<int>(engineTick))); }
};

/// Counts the trigger calls its object gets.
class TriggerCounter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++engineEnters; }
  void OnTriggerExit(engine::Collider&) override { ++engineExits; }
};

/// Advances the tick that the walkers read, before every walker of the tick.
class TickCounter : public engine::Component {
 public:
  static constexpr int ExecutionOrder = -1000;
  void FixedUpdate() override { ++engineTick; }
};

void BM_EngineStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::EngineOptions options;
  options.frameTime = Tick;
  engine::Engine game(options);
  auto& physics = game.AddSystem<engine::PhysicsWorld>(options);
  engineTick = engineEnters = engineExits = 0;
  engine::Scene& scene = game.scene();
  scene.CreateObject("ticks").AddComponent<TickCounter>();
  std::vector<glm::vec3> positions = CrowdPositions(count);
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& o = scene.CreateObject("character");
    o.transform.localPosition = positions[static_cast<size_t>(i)];
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetFriction(0);
    auto& body = o.AddComponent<engine::Rigidbody>();
    body.SetFreezeRotation(true);
    body.SetUseGravity(false);
    auto& sphere = o.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(5);
    sphere.SetCenter({0, 1, 0});
    sphere.SetTrigger(true);
    auto& walker = o.AddComponent<Walker>();
    walker.index = i;
    walker.body = &body;
    o.AddComponent<TriggerCounter>();
  }
  // One frame of 0.02 s is one physics tick.
  for (int i = 0; i < WarmUpTicks; ++i) game.Step();
  long long enters = engineEnters, exits = engineExits;
  long long before = bench::HeapAllocs();
  for (auto _ : state) game.Step();
  state.counters["heap_allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocs() - before), benchmark::Counter::kAvgIterations);
  enters = engineEnters - enters;
  exits = engineExits - exits;
  long long pairs = 0;
  for (int i = 0; i < PairTicks; ++i) {
    game.Step();
    pairs += physics.stats().triggerPairs;
  }
  Report(state, enters, exits, pairs);
}

}  // namespace

BENCHMARK(BM_RawBulletStep)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStep)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
