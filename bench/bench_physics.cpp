// Cost of a physics tick of a fight as the game's physics has it, against the number of
// characters: the player, friends and zombies with the capsule bodies and trigger volumes of their
// templates on the layers of the authored matrix (fight pairs switched on), walking (their
// velocity set every tick), and a tenth of them dead, their rag-dolls' limbs lying at rest with
// their joints, on the ground. BM_EngineStep is a frame of one tick through our components;
// BM_RawBulletStep is the same crowd in plain Bullet, set up as one who knows Bullet well would
// (see BulletBaseline). Before a case is timed, both sides run the crowd side by side and must find
// the same trigger enters and exits, or the case fails.
//
// Counters: time per character, trigger calls per tick, touching trigger pairs per character
// (averaged over untimed ticks after the timed ones), and (engine) heap allocations per frame made
// through operator new (Bullet allocates through its own allocator).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/HeapCounter.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsCrowd.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsCrowd;

constexpr float Tick = 0.02f;
/// Field area per living character: a friend's spotter (radius 8.5) holds a dozen others.
constexpr float AreaPerCharacter = 30;
/// Enough for the rag-dolls to settle before anything is timed.
constexpr int WarmUpTicks = 150;
/// Ticks the two sides run side by side to compare their trigger calls.
constexpr int CheckTicks = 250;
/// Untimed ticks after the timed ones over which the touching pairs are averaged.
constexpr int PairTicks = 20;
/// The reference fight's friends among its fighters (12 of 52).
constexpr float FriendShare = 12.0f / 52;
constexpr int DeadEvery = 10;

// Layers of the authored matrix.
constexpr int PlayerLayer = 8, ZombieLayer = 9, FriendLayer = 10, PlayerSpotterLayer = 12, SpottedByPlayer = 13,
              FightSpotterLayer = 14, SpottedInFight = 15, ZombieSpotterLayer = 16, SpottedByZombie = 17;

/// Each walker goes round a circle of radius 6 at 3 units per second, starting at its own angle.
glm::vec3 CrowdVelocity(int walker, int tick) {
  float a = 0.5f * Tick * static_cast<float>(tick) + 0.7f * static_cast<float>(walker);
  return {3 * std::cos(a), 0, 3 * std::sin(a)};
}

/// The trigger volumes of the templates, centred 1 above the feet.
PhysicsCrowd::Walker Player(glm::vec3 feet) {
  return {feet,
          PlayerLayer,
          0,
          {{PlayerLayer, 0.8f, {0, 0.8f, 0}}, {PlayerSpotterLayer, 4.5f, {0, 1, 0}}, {SpottedByZombie, 0.55f, {0, 1, 0}}}};
}
PhysicsCrowd::Walker Friend(glm::vec3 feet) {
  return {feet, FriendLayer, 1, {{SpottedInFight, 0.55f, {0, 1, 0}}, {FightSpotterLayer, 8.5f, {0, 1, 0}}}};
}
PhysicsCrowd::Walker Zombie(glm::vec3 feet) {
  return {feet,
          ZombieLayer,
          1,
          {{SpottedInFight, 0.55f, {0, 1, 0}},
           {SpottedByPlayer, 0.55f, {0, 1, 0}},
           {FightSpotterLayer, 9.2f, {0, 1, 0}},
           {ZombieSpotterLayer, 5, {0, 1, 0}}}};
}

/// A fight of count characters: the player in the middle, friends and zombies spread over a
/// square field by a fixed-seed generator, and the dead in rows beside the field, out of every
/// walker's way, so that both sides' walkers stay in step however their rag-dolls settle.
PhysicsCrowd::Description FightCrowd(int count) {
  PhysicsCrowd::Description d;
  d.capsuleRadius = 0.38f;
  d.capsuleHeight = 2;
  d.capsuleCentre = {0, 1.05f, 0};
  d.velocity = CrowdVelocity;
  const int dead = count / DeadEvery, living = count - dead;
  const int friends = static_cast<int>(std::lround(FriendShare * static_cast<float>(living - 1)));
  const float side = std::sqrt(AreaPerCharacter * static_cast<float>(living));
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
  };
  d.walkers.push_back(Player({0, 0, 0}));
  for (int i = 1; i < living; ++i) {
    glm::vec3 feet(next() * side, 0, next() * side);
    d.walkers.push_back(i <= friends ? Friend(feet) : Zombie(feet));
  }
  // The limbs of the templates' models, lying on their backs.
  d.limbs = {{{0, 0.72f, 0}, 0.24f, 0.84f, {0, 0.42f, 0}, 3, 0, 0},
             {{0, 1.58f, 0}, 0.25f, 0, {0, 0.26f, 0}, 1, 35, 30},
             {{-0.38f, 1.42f, 0}, 0.085f, 0.64f, {0, -0.3f, 0}, 1, 80, 30},
             {{0.38f, 1.42f, 0}, 0.085f, 0.64f, {0, -0.3f, 0}, 1, 80, 30},
             {{-0.15f, 0.72f, 0}, 0.1f, 0.72f, {0, -0.36f, 0}, 1.5f, 55, 15},
             {{0.15f, 0.72f, 0}, 0.1f, 0.72f, {0, -0.36f, 0}, 1.5f, 55, 15}};
  d.limbDrag = 1;
  d.fallenRotation = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(1, 0, 0));
  // Beyond the reach of every walker's circle and spotter.
  const float rows = side / 2 + 25, spacing = 3;
  const int perRow = static_cast<int>(side / spacing) + 1;
  for (int i = 0; i < dead; ++i)
    d.fallen.push_back(
        {rows + spacing * static_cast<float>(i / perRow), 0.26f, -side / 2 + spacing * static_cast<float>(i % perRow)});
  d.groundSide = 2 * (rows + spacing * static_cast<float>(dead / perRow + 1) + 5);
  return d;
}

/// The crowd of count characters, made once: the baselines keep a reference to it.
const PhysicsCrowd::Description& Crowd(int count) {
  static std::map<int, std::unique_ptr<PhysicsCrowd::Description>> made;
  auto& d = made[count];
  if (!d) d = std::make_unique<PhysicsCrowd::Description>(FightCrowd(count));
  return *d;
}

/// The authored layer matrix with the fight's pairs switched on, as the field does at a fight.
void FightLayers() {
  engine::RegisterPhysicsTypes();
  engine::Content::Load<engine::PhysicsLayers>("Physics/Layers")->Apply();
  engine::Physics::IgnoreLayerCollision(FriendLayer, FriendLayer, false);
  engine::Physics::IgnoreLayerCollision(FightSpotterLayer, SpottedInFight, false);
}

/// The crowd in a headless engine; one frame of 0.02 s is one physics tick.
struct EngineCrowd {
  explicit EngineCrowd(int count) : crowd(Crowd(count)) {
    options.frameTime = Tick;
    game = std::make_unique<engine::Engine>(options);
    physics = &game->AddSystem<engine::PhysicsWorld>(options);
    FightLayers();
    crowd.Build(game->scene());
  }
  engine::EngineOptions options;
  std::unique_ptr<engine::Engine> game;
  engine::PhysicsWorld* physics = nullptr;
  PhysicsCrowd crowd;
};

/// Runs both sides side by side, once for each size; what differs between their trigger calls, or
/// nothing.
const std::string& Disagreement(int count) {
  static std::map<int, std::string> verdicts;
  if (auto found = verdicts.find(count); found != verdicts.end()) return found->second;
  EngineCrowd ours(count);
  engine::BulletBaseline raw(ours.crowd.description);
  std::string verdict;
  for (int t = 1; t <= CheckTicks && verdict.empty(); ++t) {
    ours.game->Step();
    raw.Step(Tick);
    if (ours.crowd.enters != raw.enterCalls() || ours.crowd.exits != raw.exitCalls())
      verdict = "trigger calls differ at tick " + std::to_string(t) + ": engine " + std::to_string(ours.crowd.enters) +
                " enters, " + std::to_string(ours.crowd.exits) + " exits; plain Bullet " + std::to_string(raw.enterCalls()) +
                " enters, " + std::to_string(raw.exitCalls()) + " exits";
  }
  if (verdict.empty() && ours.crowd.enters == 0) verdict = "no trigger calls at all: the crowd never meets";
  if (!verdict.empty()) std::fprintf(stderr, "crowd of %d: %s\n", count, verdict.c_str());
  return verdicts[count] = verdict;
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
  if (const std::string& differs = Disagreement(count); !differs.empty()) {
    state.SkipWithError(differs.c_str());
    return;
  }
  FightLayers();
  engine::BulletBaseline crowd(Crowd(count));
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

void BM_EngineStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (const std::string& differs = Disagreement(count); !differs.empty()) {
    state.SkipWithError(differs.c_str());
    return;
  }
  EngineCrowd ours(count);
  for (int i = 0; i < WarmUpTicks; ++i) ours.game->Step();
  long long enters = ours.crowd.enters, exits = ours.crowd.exits;
  long long before = bench::HeapAllocs();
  for (auto _ : state) ours.game->Step();
  state.counters["heap_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocs() - before), benchmark::Counter::kAvgIterations);
  enters = ours.crowd.enters - enters;
  exits = ours.crowd.exits - exits;
  long long pairs = 0;
  for (int i = 0; i < PairTicks; ++i) {
    ours.game->Step();
    pairs += ours.physics->stats().triggerPairs;
  }
  Report(state, enters, exits, pairs);
}

}  // namespace

BENCHMARK(BM_RawBulletStep)->Arg(52)->Arg(500)->Arg(2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStep)->Arg(52)->Arg(500)->Arg(2500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
