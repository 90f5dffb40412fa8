// Frame cost of the real game, headless, with the bot playing it: the game scene (scene 0) from
// the game's own content, the bot steering the joystick and tapping the buttons through the
// pointer queue as the app's --autoplay run does, and the whole frame (logic, physics, animation)
// through Engine::Step, then the draw list as a presented run would build it (batches with world
// matrices, blob shadows and particles, and the UI's draw items), without GL.
//
// The save starts at the case's level, stage 1, with nothing else in it (a memory store). The bot
// plays until its first fight of the stage is under way, and WarmUpSeconds more; the timed frames
// follow, each of 1/60 s of game time: the fight and, once it is over, the base being worked.
// Every repetition plays a fresh game with the same seed, so the repetitions time the same play.
//
//   BM_Game/1    level 1
//   BM_Game/5    level 5
//   BM_Game/10   level 10
//
// Counters: level, heap_allocs_per_frame (global operator new calls per timed frame, our code's
// allocations; must read 0), fighting (share of the timed frames with a fight under way),
// stages_ended (stages the bot finished during the timed frames, each loading the scene again).
// Run it on one core (taskset -c N).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/HeapCounter.h"
#include "game/GameComponents.h"
#include "game/autoplay/Autoplay.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/render/DrawList.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UISystem.h"

namespace {

/// Game seconds the bot plays on after its first fight began, before the timed frames.
constexpr float WarmUpSeconds = 2;
/// The first fight of a stage begins within this many game seconds, or the case fails.
constexpr float FirstFightTimeout = 10 * 60;
/// Timed frames per repetition: ten seconds of play.
constexpr int TimedFrames = 600;

struct World {
  explicit World(int level) {
    game::RegisterContentTypes();
    engine::Screen::SetSize(1080, 1920);
    game::GameManager::ResetStatics();
    store.SetInt("Level", level);
    store.SetInt("Stage", 1);
    engine::PrefsStore::Install(&store);
    engine::PointerQueue::Clear();
    dataDir = std::filesystem::temp_directory_path() / ("zedfield-bench-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    engine::EngineOptions options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = dataDir;
    engine = std::make_unique<engine::Engine>(options);
    engine::InstallSystems(*engine);
    bot = &engine->AddSystem<game::Autoplay>();
    engine->LoadSceneNow(engine->ScenePath(0));
  }
  ~World() {
    engine.reset();
    engine::PrefsStore::Install(nullptr);
    std::filesystem::remove_all(dataDir);
  }

  /// One frame as a presented run makes it, short of GL.
  void Frame() {
    engine->Step();
    drawList.Build(true);
    benchmark::DoNotOptimize(drawList.matrices().data());
    if (engine::UISystem* ui = engine::UISystem::Current()) benchmark::DoNotOptimize(ui->CollectDrawList().data());
  }

  static bool Fighting() { return game::Field::instance && game::Field::instance->IsFightActive(); }

  /// Plays until the first fight is under way and WarmUpSeconds after; false when no fight began.
  bool WarmUp() {
    while (!Fighting()) {
      if (engine::Time::time() > FirstFightTimeout) return false;
      Frame();
    }
    const double until = engine::Time::time() + WarmUpSeconds;
    while (engine::Time::time() < until) Frame();
    return true;
  }

  engine::MemoryPrefsStore store;
  std::filesystem::path dataDir;
  std::unique_ptr<engine::Engine> engine;
  game::Autoplay* bot = nullptr;
  engine::DrawList drawList;
};

void BM_Game(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const auto world = std::make_unique<World>(level);
  if (!world->WarmUp()) {
    state.SkipWithError("the bot started no fight");
    return;
  }
  int fighting = 0;
  const size_t stages = world->bot->Stages().size();
  const long long before = bench::HeapAllocs();
  for (auto _ : state) {
    world->Frame();
    fighting += World::Fighting();
  }
  const long long allocs = bench::HeapAllocs() - before;
  state.counters["level"] = level;
  state.counters["heap_allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["fighting"] = benchmark::Counter(fighting, benchmark::Counter::kAvgIterations);
  state.counters["stages_ended"] = static_cast<double>(world->bot->Stages().size() - stages);
}

BENCHMARK(BM_Game)->Arg(1)->Arg(5)->Arg(10)->Iterations(TimedFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
