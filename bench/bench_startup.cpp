// What it costs to get the game on screen, and what the game holds in memory once it plays.
//
//   BM_HeadlessFirstFrame   a headless engine from nothing to its first finished frame of the
//                           game scene: systems, the content read anew (the file cache is
//                           dropped), a save in a fresh data directory, the scene built and its
//                           first frame run.
//   BM_PresentedFirstFrame  the same with the window: SDL, the GL context (SDL's offscreen
//                           driver on Mesa's llvmpipe when there is no display), the programs,
//                           the UI atlas, the sound device, and the first frame drawn and shown.
//                           This is the app's own start-up path in the order the app runs it.
//   BM_UIAtlas/0|1          the UI atlas of the presented start: the font baked (0), or read
//                           from its cache file (1).
//   BM_StageReload/0|1      a stage reload as the game does it behind the cover: the cover fades
//                           to black (not measured), its fade's end asks for the scene, which
//                           is reloaded at the end of that frame; then the new scene's first
//                           frame. Headless (0) or presented (1).
//   BM_InPlay/0|1           the game scene played for 20 s of game time, headless (0) or
//                           presented (1); no time is measured, only memory.
//
// Counters: resident_mb (the process's resident set after the measured frames, from
// /proc/self/statm), peak_mb (the most it ever held, VmHWM in /proc/self/status), heap_mb (bytes
// handed out by malloc and not yet freed, GL driver included in presented runs). Run one benchmark
// per process (--benchmark_filter) for resident figures that belong to that benchmark alone:
// memory a process once held is not always given back.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/GameComponents.h"
#include "game/flow/Cover.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UIAtlas.h"

namespace {

using Clock = std::chrono::steady_clock;

void UseOffscreenWithoutDisplay() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMb() {
  double kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb / 1024.0;
}

double HeapMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// A fresh data directory, removed with the run.
class DataDir {
 public:
  DataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zedfield-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
    path = pattern;
  }
  ~DataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

/// The game as the app starts it: engine, systems, the save, the game scene.
struct Game {
  Game(bool headless, const std::filesystem::path& dataDir) {
    engine::EngineOptions options;
    options.headless = headless;
    options.dataDir = dataDir;
    engine::RenderSystem::SetWindowTitle("Zedfield");
    engine = std::make_unique<engine::Engine>(options);
    engine::InstallSystems(*engine);
    store = std::make_unique<engine::SqlitePrefsStore>(engine::SqlitePrefsStore::FileIn(dataDir));
    engine::PrefsStore::Install(store.get());
    engine->LoadSceneNow(engine->ScenePath(0));
  }
  ~Game() {
    engine.reset();
    engine::PrefsStore::Install(nullptr);
  }
  std::unique_ptr<engine::SqlitePrefsStore> store;
  std::unique_ptr<engine::Engine> engine;
};

void ReportMemory(benchmark::State& state) {
  state.counters["resident_mb"] = ResidentMb();
  state.counters["peak_mb"] = PeakMb();
  state.counters["heap_mb"] = HeapMb();
}

void FirstFrames(benchmark::State& state, bool headless) {
  game::RegisterContentTypes();
  if (!headless) UseOffscreenWithoutDisplay();
  for (auto _ : state) {
    state.PauseTiming();
    DataDir dir;
    engine::Content::Close();
    engine::Content::Open(engine::Content::DefaultAssetsDir());
    state.ResumeTiming();
    try {
      Game game(headless, dir.path);
      game.engine->Step();
      state.PauseTiming();
    } catch (const std::runtime_error& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.ResumeTiming();
  }
  ReportMemory(state);
}

void BM_HeadlessFirstFrame(benchmark::State& state) { FirstFrames(state, true); }
BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresentedFirstFrame(benchmark::State& state) { FirstFrames(state, false); }
BENCHMARK(BM_PresentedFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UIAtlas(benchmark::State& state) {
  const bool fromCache = state.range(0) == 1;
  DataDir dir;
  const std::filesystem::path cache = dir.path / "ui-font.atlas";
  if (fromCache) engine::UIAtlas warm(engine::UIAtlas::DefaultFontFile(), cache);
  for (auto _ : state) {
    engine::UIAtlas atlas(engine::UIAtlas::DefaultFontFile(), fromCache ? cache : std::filesystem::path());
    if (atlas.fromCache() != fromCache) {
      state.SkipWithError("the atlas did not come from where it was asked");
      return;
    }
    benchmark::DoNotOptimize(atlas.pixels().data());
  }
}
BENCHMARK(BM_UIAtlas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game of a case whose argument is 0 for headless, 1 for presented; null (and the case
// skipped) when it cannot start.
std::unique_ptr<Game> StartGame(benchmark::State& state, const DataDir& dir) {
  const bool headless = state.range(0) == 0;
  game::RegisterContentTypes();
  if (!headless) UseOffscreenWithoutDisplay();
  try {
    return std::make_unique<Game>(headless, dir.path);
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

void BM_StageReload(benchmark::State& state) {
  DataDir dir;
  std::unique_ptr<Game> game = StartGame(state, dir);
  if (!game) return;
  for (int warm = 0; warm < 30; ++warm) game->engine->Step();
  for (auto _ : state) {
    state.PauseTiming();
    game::Cover* cover = game::Cover::instance;
    if (!cover) {
      state.SkipWithError("the game scene has no cover");
      return;
    }
    // The fade to black runs unmeasured up to the frame that shows the cover opaque.
    cover->In();
    while (cover->ThisImage->color.a < 1) game->engine->Step();
    state.ResumeTiming();
    // The fade ends and asks for the scene, which is reloaded at the end of that frame; then the
    // new scene's first frame, whose cover has begun to fade out.
    game->engine->Step();
    game->engine->Step();
    if (game::Cover::instance->ThisImage->color.a >= 1) {
      state.SkipWithError("the scene was not reloaded behind the cover");
      return;
    }
  }
  ReportMemory(state);
}
BENCHMARK(BM_StageReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InPlay(benchmark::State& state) {
  const bool headless = state.range(0) == 0;
  DataDir dir;
  std::unique_ptr<Game> game = StartGame(state, dir);
  if (!game) return;
  for (auto _ : state) {
    // Twenty seconds of play in large presented steps (the frame clamp keeps them at 1/3 s).
    const int frames = headless ? 1200 : 60;
    for (int i = 0; i < frames; ++i) game->engine->Frame(headless ? 1.0f / 60.0f : 1.0f / 3.0f);
  }
  ReportMemory(state);
}
BENCHMARK(BM_InPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
