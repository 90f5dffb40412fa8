// Steady play of the pools: each frame drops currencies, collects them into a walking player,
// flies payment tokens, shows bullets and blood, hands health bars out and back while their
// characters walk, and plays the fight and pick-up sounds. The heap allocations it takes are
// counted by a global operator new (heap_allocs_per_frame); once the pools hold what is in use at
// once, nothing in this play should need the heap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/HeapCounter.h"
#include "game/GameComponents.h"
#include "game/audio/SoundManager.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/HealthBar.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/GameManager.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using Data::GameData;
using nlohmann::json;

void ProvideContent() {
  using engine::Content::Provide;
  Provide("Prefabs/Bench Currency", test::CurrencyTemplate());
  Provide("Prefabs/Bench Bullet", json::parse(R"({"root": {"name": "Bullet",
      "components": [{"type": "ParticleEffect", "burst": 4, "maxParticles": 8}]}})"));
  Provide("Prefabs/Bench HealthBar", test::HealthBarTemplate());
  Provide("Prefabs/Bench HealthBars", json::parse(R"({"root": {"name": "HealthBars"}})"));
  Provide("Prefabs/Bench Friend", json::parse(R"({"root": {"name": "Friend"}})"));
  Provide("Scenes/Bench Economy", json::parse(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 12, -8], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "FriendBlood", "components": [{"type": "ParticleEffect", "burst": 8, "maxParticles": 32}]},
    {"name": "EnemyBlood", "components": [{"type": "ParticleEffect", "burst": 8, "maxParticles": 32}]},
    {"name": "Pool", "components": [{"type": "ObjectPool", "currencySpawnAmount": 60,
      "currencyTemplate": "Prefabs/Bench Currency", "friendTemplate": "Prefabs/Bench Friend",
      "bulletSpawnAmount": 10, "bulletTemplate": "Prefabs/Bench Bullet",
      "bloodParticleSystems": ["FriendBlood", "EnemyBlood"], "healthBarSpawnAmount": 20,
      "healthBarTemplate": "Prefabs/Bench HealthBar", "healthBarCanvasTemplate": "Prefabs/Bench HealthBars",
      "mainCameraTransform": "Camera"}]},
    {"name": "CurrencyAnimator", "components": [{"type": "CurrencyAnimator",
      "moveYCurve": [[0, 0], [0.5, 1], [1, 0]], "moveScaleCurve": [[0, 1], [1, 0.5]],
      "dropYCurve": [[0, 0], [0.5, 2], [1, 0.5]]}]},
    {"name": "Sounds", "components": [{"type": "SoundManager", "gunLimit": 4, "gunDelay": 0.05,
      "gunLevelPitches": [1, 0.9], "gunSourceTemplate": "Sounds/Gun", "meleeLimit": 4, "meleeDelay": 0.05,
      "meleeSourceTemplate": "Sounds/Melee", "zombieLimit": 4, "zombieDelay": 0.1, "zombieSourceTemplate": "Sounds/Zombie",
      "coinSource": "Sounds/Coin", "brainSource": "Sounds/Brain"}],
     "children": [
      {"name": "Gun", "components": [{"type": "AudioSource", "clip": "Audio/GunShot", "spatialBlend": 1}]},
      {"name": "Melee", "components": [{"type": "AudioSource", "clip": "Audio/MeleeBlow", "spatialBlend": 1}]},
      {"name": "Zombie", "components": [{"type": "AudioSource", "clip": "Audio/ZombieGroan", "spatialBlend": 1}]},
      {"name": "Coin", "components": [{"type": "AudioSource", "clip": "Audio/CoinPickUp"}]},
      {"name": "Brain", "components": [{"type": "AudioSource", "clip": "Audio/BrainPickUp"}]}]},
    {"name": "Player"}]})"));
}

struct World {
  World() {
    game::RegisterContentTypes();
    engine::PrefsStore::Install(&store);
    engine = std::make_unique<engine::Engine>(engine::EngineOptions{});
    engine::InstallSystems(*engine);
    ProvideContent();
    engine->LoadSceneNow("Scenes/Bench Economy");
    game::GameManager::Sound = true;
    for (int i = 0; i < 8; ++i) fighters.push_back(&engine->scene().CreateObject("Fighter " + std::to_string(i)).transform);
  }
  ~World() {
    engine.reset();
    engine::PrefsStore::Install(nullptr);
  }

  // One frame of play: one drop and one pick-up, a payment token every fourth frame, so what is
  // in flight at once stays within the pools' start-up counts.
  void PlayFrame() {
    auto& animator = *game::CurrencyAnimator::instance;
    auto& pool = *game::ObjectPool::instance;
    auto& sounds = *game::SoundManager::instance;
    engine::Transform& player = engine->scene().Find("Player")->transform;
    const float t = static_cast<float>(frame);
    player.SetPosition({std::sin(t * 0.05f) * 4, 0, std::cos(t * 0.05f) * 4});

    animator.DropCurrency({1, 0, 1}, frame % 2 ? GameData::Currency::Coins : GameData::Currency::Brains);
    for (game::Currency* c : pool.spawnedCurrencies) {
      // Collect one pick-up a frame, as the player's touch does.
      if (c->isActivated && c->triggerCollider->enabled()) {
        c->triggerCollider->SetEnabled(false);
        animator.PickUp(c, &player);
        sounds.PlayCurrencySound(c->CurrencyIndex());
        break;
      }
    }
    if (frame % 4 == 0) animator.MoveFromTo(GameData::Currency::Coins, player.position(), {5, 2, 5}, false, false);

    pool.PlayBullet({0, 1, 0}, {3, 1, 8});
    pool.PlayBlood(frame % 2 ? game::ObjectPool::BloodType::Enemy : game::ObjectPool::BloodType::Friend, {2, 1, 2},
                   glm::quat(1, 0, 0, 0));
    sounds.PlayGunSound(frame % 2, {0, 1, 0});
    sounds.PlayMeleeSound({1, 1, 0});
    sounds.PlayZombieSound({2, 1, 0});

    for (size_t i = 0; i < fighters.size(); ++i) fighters[i]->SetPosition({static_cast<float>(i), 0, std::sin(t * 0.1f + i)});
    size_t slot = static_cast<size_t>(frame) % fighters.size();
    if (bars[slot]) pool.SaveHealthBar(bars[slot]);
    bars[slot] = pool.GetHealthBar(fighters[slot]);
    bars[slot]->Activate({1, 0, 0, 1});
    bars[slot]->SetScale(0.5f);

    engine->Step();
    ++frame;
  }

  engine::MemoryPrefsStore store;
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::Transform*> fighters;
  game::HealthBar* bars[8] = {};
  int frame = 0;
};

void BM_PoolsInSteadyPlay(benchmark::State& state) {
  World world;
  // Warm-up: drops, flights and routines reach their steady counts, the routine pool and the
  // scene's lists their sizes.
  for (int warm = 0; warm < 600; ++warm) world.PlayFrame();
  const long long before = bench::HeapAllocs();
  for (auto _ : state) world.PlayFrame();
  state.counters["heap_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocs() - before), benchmark::Counter::kAvgIterations);
  state.counters["currencies_made"] = static_cast<double>(game::ObjectPool::instance->spawnedCurrencies.size());
}
BENCHMARK(BM_PoolsInSteadyPlay);

}  // namespace

BENCHMARK_MAIN();
