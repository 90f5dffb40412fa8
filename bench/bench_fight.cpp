// Frame cost of a fight between the game's own fighters, headless: the whole frame (logic,
// physics, animation) through Engine::Step, with the draw list as a presented run builds it
// (batches with world matrices, blob shadows and particles), and the UI's draw items, without GL.
//
// The fixture is an arena made of the real content: the friend and zombie templates with their
// data assets, the object pool and the sound manager, under the authored layer matrix. The arena's
// director sets the friends up from the pool, switches the fight layers on and sends idle friends
// towards the nearest living zombie. So that the fight keeps going for as long as it is timed, a
// reinforcement component brings the dead back as the game does: a friend that went back to the
// pool is taken again and set up at its slot, and a zombie that has sunk into the ground gets its
// level again at its post. Forty game seconds are played before the timed frames.
//
//   BM_Fight/12/40      the reference fight: 12 friends against 40 zombies
//   BM_Fight/100/400
//   BM_Fight/500/2000
//   BM_FightWithBase/12/40 and on: the same fights beside the game's base as the game scene has
//                       it (game manager, player, revival point and heal zone, base field, labs,
//                       rank field with its coin shop, the UI with its HUD, currency animator,
//                       floor and music), the fight some way off; the figure for the game.
//   BM_ReferenceFights/8 and /48: the reference fight 8 and 48 times over (416 and 2,496
//                       fighters), each on its own patch of ground, too far apart for anybody to
//                       see another fight. The crowd is as dense as in the reference fight, so
//                       what one fighter costs more here than there is what the larger world adds;
//                       in BM_Fight/500/2000 each spotter also sees several times more opponents.
//
// Counters: fighters, time_per_fighter (wall time per frame divided by fighters),
// heap_allocs_per_frame (global operator new calls per timed frame; must read 0), living (fighters
// alive at the end of the timed frames), renderers (live mesh renderers at the end, each drawn
// with its own world matrix). A world is kept between the repetitions of one case, so
// later repetitions go on with the same fight. Run it on one core (taskset -c N).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/HeapCounter.h"
#include "game/GameComponents.h"
#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/characters/MoveScript.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/Player.h"
#include "game/flow/Arena.h"
#include "game/flow/GameManager.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UISystem.h"

namespace {

using game::Arena;
using Status = game::Character::Status;

/// The kinds of friend the arena lines up (friend level, gun level): bare hands, bats, and the
/// three guns; friends take them in turn.
constexpr int FriendKinds[][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {0, 2}, {0, 3}, {0, 4}};
constexpr int ZombieLevels = 5;
constexpr float FriendSpacingX = 1.2f, FriendSpacingZ = 1.8f;
/// About as close as the zombie groups of the arena scene stand.
constexpr float ZombieSpacingX = 1.5f, ZombieSpacingZ = 1.5f;
/// The zombies' front rank stands this far ahead of the friends' front rank.
constexpr float FrontGap = 10;
/// Game seconds played before the timed frames: the first deaths, sinkings and comebacks, so that
/// every pool and list has reached its size.
constexpr int WarmUpFrames = 60 * 40;

using nlohmann::json;

json Place(float x, float z) { return json::array({x, 0, z}); }

/// Where the given place of a row of count places, spacing apart, stands from the row's middle.
float FromMiddle(int place, int count, float spacing) {
  return (static_cast<float>(place) - 0.5f * static_cast<float>(count - 1)) * spacing;
}

/// Where the fight stands when the base is beside it: far enough that nobody of the base spots a
/// fighter.
constexpr float BaseFightOffsetX = 300;
/// The game scene's objects that the arena has its own of, or that would start the levels.
constexpr const char* NotOfTheBase[] = {"Main Camera", "Sun", "ObjectPool", "SoundManager", "Level Loader", "Tutorial"};

/// How far apart the fights of a many-fight arena stand beyond their own ground: more than twice
/// the widest spotter's reach, so that no fighter sees anybody of another fight.
constexpr float FightsApart = 30;

/// The arena for the given numbers of friends and zombies: the friends in rows behind z = 0, the
/// zombies in a block as wide ahead of them, five groups of zombie levels interleaved. With more
/// than one fight, each stands so on its own patch of a square grid. With the base, the game
/// scene's base objects stand at their places and the fights move off to the side.
json ArenaScene(int friends, int zombies, int fights, bool withBase) {
  const int friendColumns = static_cast<int>(std::ceil(std::sqrt(3.0 * friends)));
  const float width = static_cast<float>(friendColumns) * FriendSpacingX;
  const int zombieColumns = std::max(1, static_cast<int>(width / ZombieSpacingX));
  const int zombieRows = (zombies + zombieColumns - 1) / zombieColumns;
  const int friendRows = (friends + friendColumns - 1) / friendColumns;
  const float depth =
      FrontGap + static_cast<float>(zombieRows) * ZombieSpacingZ + static_cast<float>(friendRows) * FriendSpacingZ;
  const int gridColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(fights))));
  const float pitch = std::max(width, depth) + FightsApart;
  const float side = std::max(width, depth) + 10 + static_cast<float>(gridColumns - 1) * pitch;

  json slots = json::array(), slotObjects = json::array();
  json zombieObjects = json::array(), groups = json::array();
  for (int level = 1; level <= ZombieLevels; ++level) groups.push_back({{"level", level}, {"enemies", json::array()}});
  for (int fight = 0; fight < fights; ++fight) {
    const float originX = FromMiddle(fight % gridColumns, gridColumns, pitch);
    const float originZ = FromMiddle(fight / gridColumns, gridColumns, pitch);
    for (int i = 0; i < friends; ++i) {
      const float x = FromMiddle(i % friendColumns, friendColumns, FriendSpacingX);
      const float z = -static_cast<float>(i / friendColumns) * FriendSpacingZ;
      const std::string name = "Slot " + std::to_string(fight * friends + i);
      slotObjects.push_back({{"name", name}, {"position", Place(originX + x, originZ + z)}});
      const int* kind = FriendKinds[i % std::size(FriendKinds)];
      slots.push_back({{"friendLevel", kind[0]}, {"gunLevel", kind[1]}, {"point", "Friend Line/" + name}});
    }
    for (int i = 0; i < zombies; ++i) {
      const float x = FromMiddle(i % zombieColumns, zombieColumns, ZombieSpacingX);
      const float z = FrontGap + static_cast<float>(i / zombieColumns) * ZombieSpacingZ;
      const std::string name = "Zombie " + std::to_string(fight * zombies + i);
      zombieObjects.push_back({{"template", "Prefabs/Zombie"},
                               {"name", name},
                               {"position", Place(originX + x, originZ + z)},
                               {"rotation", {0, 180, 0}}});
      groups[static_cast<size_t>(i % ZombieLevels)]["enemies"].push_back("Zombies/" + name);
    }
  }

  const float offsetX = withBase ? BaseFightOffsetX : 0;
  json objects = json::array();
  objects.push_back(
      {{"name", "Main Camera"},
       {"tag", "MainCamera"},
       {"position", {offsetX, side * 0.8, -side * 0.3}},
       {"rotation", {60, 0, 0}},
       {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 50}, {"farClip", 1000}}, {{"type", "AudioListener"}}})}});
  objects.push_back({{"name", "Sun"}, {"rotation", {48, 32, 0}}, {"components", json::array({{{"type", "Light"}}})}});
  objects.push_back(
      {{"name", "Ground"},
       {"position", Place(offsetX, FrontGap * 0.5f)},
       {"scale", {side / 10, 1, side / 10}},
       {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "Meshes/plane"}, {"material", "Materials/ArenaGround"}},
                                   {{"type", "BoxCollider"}, {"center", {0, -0.5, 0}}, {"size", {10, 1, 10}}}})}});
  // Every fighter may carry a health bar at once, and every friend comes back through the pool.
  objects.push_back({{"template", "Prefabs/ObjectPool"},
                     {"name", "ObjectPool"},
                     {"overrides",
                      {{".",
                        {{"components",
                          {{"ObjectPool",
                            {{"friendSpawnAmount", friends * fights},
                             {"healthBarSpawnAmount", (friends + zombies) * fights},
                             {"mainCameraTransform", "Main Camera"}}}}}}}}}});
  objects.push_back({{"template", "Prefabs/SoundManager"}, {"name", "SoundManager"}});
  objects.push_back({{"name", "Friend Line"}, {"position", Place(offsetX, 0)}, {"children", slotObjects}});
  objects.push_back({{"name", "Zombies"}, {"position", Place(offsetX, 0)}, {"children", zombieObjects}});
  objects.push_back(
      {{"name", "Arena"},
       {"components",
        json::array({{{"type", "Arena"}, {"friendSlots", slots}, {"zombieGroups", groups}, {"fightStartDelay", 1}}})}});
  if (withBase) {
    for (json object : engine::Content::Json("Scenes/Game")["objects"]) {
      const std::string name = object.value("name", "");
      if (std::find(std::begin(NotOfTheBase), std::end(NotOfTheBase), name) != std::end(NotOfTheBase)) continue;
      if (name == "Ground") object["name"] = "Base Ground";
      objects.push_back(object);
    }
  }
  return json{{"physicsLayers", "Physics/Layers"}, {"objects", objects}};
}

/// Brings the dead back once their bodies are gone, so the fight never ends: a friend that the
/// pool has taken back is set up again at its slot, as the arena set it up at the start, and a
/// zombie that has sunk gets its group's level again at its post and wanders there. Beside the
/// base, the currency the dead dropped is collected every few seconds as the player walking over
/// it would collect it: it flies to the player and goes back to the pool.
class Reinforcements : public engine::Component {
 public:
  Arena* arena = nullptr;

  void Update() override {
    collectTimer += engine::Time::deltaTime();
    if (collectTimer >= CollectInterval) {
      collectTimer = 0;
      CollectCurrency();
    }
    for (size_t i = 0; i < arena->friends.size(); ++i) {
      game::Friend*& fighter = arena->friends[i];
      if (fighter->sceneObject().activeSelf() || !game::ObjectPool::instance) continue;
      const Arena::FriendSlot& slot = arena->friendSlots[i];
      fighter = game::ObjectPool::instance->GetFriend();
      fighter->transform().SetPositionAndRotation(slot.point->position(), slot.point->rotation());
      fighter->sceneObject().SetActive(true);
      fighter->SetupFriend(slot.friendLevel, slot.gunLevel);
      if (fighter->MoveScript()) fighter->MoveScript()->MoveTo(slot.point->position(), game::MoveScript::FinalState::Idle, true);
    }
    for (const Arena::ZombieGroup& group : arena->zombieGroups) {
      for (game::Enemy* zombie : group.enemies) {
        if (zombie->sceneObject().activeSelf()) continue;
        zombie->transform().SetPositionAndRotation(zombie->spawnPoint, zombieFacing);
        zombie->SetLevel(group.level);
        if (zombie->MoveScript()) zombie->MoveScript()->WalkToAround(zombie->spawnPoint);
      }
    }
  }

 private:
  static constexpr float CollectInterval = 2;

  static void CollectCurrency() {
    if (!game::CurrencyAnimator::instance || !game::Player::instance || !game::ObjectPool::instance) return;
    for (game::Currency* currency : game::ObjectPool::instance->spawnedCurrencies) {
      engine::Collider* volume = currency->triggerCollider;
      if (!currency->isActivated || !volume || !volume->enabled()) continue;
      volume->SetEnabled(false);
      game::CurrencyAnimator::instance->PickUp(currency, &game::Player::instance->transform());
    }
  }

  const glm::quat zombieFacing = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
  float collectTimer = 0;
};

struct World {
  World(int friends, int zombies, int fights, bool withBase)
      : friends(friends), zombies(zombies), fights(fights), withBase(withBase) {
    game::RegisterContentTypes();
    game::GameManager::ResetStatics();
    engine::PrefsStore::Install(&store);
    dataDir = std::filesystem::temp_directory_path() / ("zedfield-bench-fight-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    engine::EngineOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    engine = std::make_unique<engine::Engine>(options);
    engine::InstallSystems(*engine);
    render = engine->GetSystem<engine::RenderSystem>();
    render->BuildWholeLists();
    const std::string path = "Scenes/Bench Fight " + std::to_string(friends) + " " + std::to_string(zombies) + " x" +
                             std::to_string(fights) + (withBase ? " Base" : "");
    engine::Content::Provide(path, ArenaScene(friends, zombies, fights, withBase));
    engine->LoadSceneNow(path);
    arena = engine->scene().Find("Arena")->GetComponent<Arena>();
    WearEverything();
    engine->scene().CreateObject("Reinforcements").AddComponent<Reinforcements>().arena = arena;
    ui = engine::UISystem::Current();
  }
  ~World() {
    engine.reset();
    engine::PrefsStore::Install(nullptr);
    std::filesystem::remove_all(dataDir);
  }

  /// Before the first frame, every friend of the pool wears every kind once and every zombie
  /// every level (standing idle in it), as they come to in a long game: the first wearing of a
  /// model (its animator's first parameters and triggers, a gun mounted on a new hand) is not left
  /// for the timed frames. The friends
  /// are switched off again as the pool keeps them; the arena sets everybody up at its start.
  void WearEverything() {
    for (game::Friend* fighter : game::ObjectPool::instance->availableFriends) {
      for (const int* kind : FriendKinds) fighter->SetupFriend(kind[0], kind[1]);
      fighter->Activate(false, true);
    }
    for (const Arena::ZombieGroup& group : arena->zombieGroups)
      for (game::Enemy* zombie : group.enemies)
        for (int level = 1; level <= ZombieLevels; ++level) {
          zombie->SetLevel(level);
          zombie->FullStop();
        }
  }

  /// One frame as a presented run makes it, short of GL.
  void Frame() {
    engine->Step();
    benchmark::DoNotOptimize(render->drawList().matrices().data());
    if (ui) benchmark::DoNotOptimize(ui->CollectDrawList().data());
  }

  int Living() const { return arena->LivingFriends() + arena->LivingZombies(); }

  int friends, zombies, fights;
  bool withBase;
  engine::MemoryPrefsStore store;
  std::filesystem::path dataDir;
  std::unique_ptr<engine::Engine> engine;
  Arena* arena = nullptr;
  engine::UISystem* ui = nullptr;
  engine::RenderSystem* render = nullptr;
};

/// The world of the case being run, kept across its repetitions.
std::unique_ptr<World> world;

void RunFight(benchmark::State& state, int friends, int zombies, int fights, bool withBase) {
  if (!world || world->friends != friends || world->zombies != zombies || world->fights != fights ||
      world->withBase != withBase) {
    world.reset();
    world = std::make_unique<World>(friends, zombies, fights, withBase);
    for (int i = 0; i < WarmUpFrames; ++i) world->Frame();
  }
  const long long before = bench::HeapAllocs();
  for (auto _ : state) world->Frame();
  const long long allocs = bench::HeapAllocs() - before;
  if (world->arena->outcome != Arena::Outcome::Undecided) state.SkipWithError("the fight ended while it was timed");
  const double fighters = (friends + zombies) * fights;
  state.counters["fighters"] = fighters;
  state.counters["time_per_fighter"] =
      benchmark::Counter(fighters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["heap_allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["living"] = world->Living();
  state.counters["renderers"] = static_cast<double>(engine::MeshRenderer::Live().size());
}

void BM_Fight(benchmark::State& state) {
  RunFight(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1, false);
}
void BM_FightWithBase(benchmark::State& state) {
  RunFight(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1, true);
}
void BM_ReferenceFights(benchmark::State& state) { RunFight(state, 12, 40, static_cast<int>(state.range(0)), false); }

/// Each case timed the same way.
void Timed(benchmark::internal::Benchmark* b) { b->MinTime(2)->Unit(benchmark::kMillisecond)->UseRealTime(); }
/// The three fights.
void FightSizes(benchmark::internal::Benchmark* b) { Timed(b->Args({12, 40})->Args({100, 400})->Args({500, 2000})); }
BENCHMARK(BM_Fight)->Apply(FightSizes);
BENCHMARK(BM_FightWithBase)->Apply(FightSizes);
BENCHMARK(BM_ReferenceFights)->Arg(8)->Arg(48)->Apply(Timed);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // The last world goes while the engine's process-wide state it leaves is still there.
  world.reset();
  benchmark::Shutdown();
  return 0;
}
