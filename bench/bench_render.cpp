// Frame cost of drawing 2,000 characters on screen, each a rig of six limb meshes (body, head,
// two arms, two legs) in a few shirt colours, over a ground with a screen-space caption.
//
//   BM_PresentedFrame  the whole presented frame in an offscreen GL context (SDL's offscreen
//                      driver on Mesa's llvmpipe when there is no display): batching, streaming
//                      the instance data, every draw call, the swap. CPU time includes llvmpipe
//                      rasterising on this machine's cores.
//   BM_ShowcaseFrame   the presented Showcase scene, which has every kind of thing drawn. Its
//                      animators keep a record of every trigger fired, which grows now and then.
//   BM_GameStage       the game scene at a late level's last stage, with the whole base bought
//                      and the line full: the busiest frame the game draws.
//   BM_BatchOnly       the CPU side alone: DrawList::Build with matrices and shadows, as the
//                      presented renderer needs it, without GL.
//
// Counters: draw_calls (GL draw calls per frame), triangles (per frame), batches (mesh batches),
// heap_allocs_per_frame (global operator new calls per frame after warm-up; must read 0), and
// where a presented frame's time goes: engine_ms (the engine's own CPU work for the frame: the
// draw list with its matrices, the UI's draw items and geometry; the regression signal) and gl_ms
// (GL calls and the swap: on llvmpipe mostly the software rasteriser, which says little about a
// phone's GPU). The GL driver's own C allocations are not counted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "bench/HeapCounter.h"
#include "game/GameComponents.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr int Characters = 2000;
constexpr int Columns = 50;
constexpr float Spacing = 1.1f;
const char* Shirts[] = {"Bench Shirt 0", "Bench Shirt 1", "Bench Shirt 2", "Bench Shirt 3"};

void ProvideContent() {
  using nlohmann::json;
  auto material = [](const std::string& name, const char* shader, json color) {
    engine::Content::Provide("Materials/" + name, json{{"type", "Material"}, {"shader", shader}, {"color", color}});
  };
  for (int i = 0; i < 4; ++i) material(Shirts[i], "lit", json::array({0.2 * i, 0.4, 0.9 - 0.2 * i, 1}));
  material("Bench Skin", "lit", json::array({0.95, 0.75, 0.6, 1}));
  material("Bench Trousers", "lit", json::array({0.2, 0.22, 0.3, 1}));
  material("Bench Ground", "ground", json::array({0.45, 0.65, 0.35, 1}));

  auto part = [](const char* name, const char* mesh, const std::string& mat, json pos, json scale, bool shadow = false) {
    return json{{"name", name},
                {"position", pos},
                {"scale", scale},
                {"components", json::array({{{"type", "MeshRenderer"},
                                             {"mesh", std::string("Meshes/") + mesh},
                                             {"material", "Materials/" + mat},
                                             {"castsShadow", shadow}}})}};
  };
  json objects = json::array();
  const int rows = (Characters + Columns - 1) / Columns;
  objects.push_back({{"name", "Camera"},
                     {"position", {0, rows * Spacing * 1.1, -rows * Spacing * 0.55}},
                     {"rotation", {55, 0, 0}},
                     {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"farClip", 500}}})}});
  objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", json::array({{{"type", "Light"}}})}});
  objects.push_back(part("Ground", "plane", "Bench Ground", {0, 0, rows * Spacing * 0.5}, {8, 1, 8}));
  for (int i = 0; i < Characters; ++i) {
    const float x = (static_cast<float>(i % Columns) - Columns * 0.5f) * Spacing;
    const float z = static_cast<float>(i / Columns) * Spacing;
    objects.push_back(
        {{"name", "Character " + std::to_string(i)},
         {"position", {x, 0, z}},
         {"rotation", {0, 180, 0}},
         {"children", json::array({part("Body", "capsule", Shirts[i % 4], {0, 1.1, 0}, {0.56, 0.42, 0.4}, true),
                                   part("Head", "sphere", "Bench Skin", {0, 1.85, 0}, {0.5, 0.5, 0.5}),
                                   part("ArmL", "capsule", "Bench Skin", {-0.38, 1.12, 0}, {0.17, 0.32, 0.17}),
                                   part("ArmR", "capsule", "Bench Skin", {0.38, 1.12, 0}, {0.17, 0.32, 0.17}),
                                   part("LegL", "capsule", "Bench Trousers", {-0.15, 0.36, 0}, {0.21, 0.36, 0.21}),
                                   part("LegR", "capsule", "Bench Trousers", {0.15, 0.36, 0}, {0.21, 0.36, 0.21})})}});
  }
  objects.push_back(
      {{"name", "Screen"},
       {"components", json::array({{{"type", "Canvas"}}})},
       {"children",
        json::array({{{"name", "Caption"},
                      {"components", json::array({{{"type", "RectTransform"}, {"sizeDelta", {900, 120}}},
                                                  {{"type", "Text"}, {"text", "2000 CHARACTERS"}, {"fontSize", 80}}})}}})}});
  engine::Content::Provide("Scenes/Bench Render", json{{"objects", objects}});
}

struct World {
  explicit World(bool headless, const char* scene = "Scenes/Bench Render", std::filesystem::path dataDir = {}) {
    game::RegisterContentTypes();
    engine::EngineOptions options;
    options.headless = headless;
    options.dataDir = std::move(dataDir);
    engine = std::make_unique<engine::Engine>(options);
    engine::InstallSystems(*engine);
    ProvideContent();
    engine->LoadSceneNow(scene);
  }
  std::unique_ptr<engine::Engine> engine;
};

// Steps the presented engine once per iteration and reports the frame's figures; engine_ms and
// gl_ms are averages over the timed frames.
void TimePresentedFrames(benchmark::State& state, engine::Engine& engine) {
  auto& render = *engine.GetSystem<engine::RenderSystem>();
  const long long before = bench::HeapAllocs();
  double engineMs = 0, glMs = 0;
  for (auto _ : state) {
    engine.Step();
    engineMs += render.frameStats()->engineMs;
    glMs += render.frameStats()->glMs;
  }
  const engine::FrameStats& stats = *render.frameStats();
  state.counters["heap_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocs() - before), benchmark::Counter::kAvgIterations);
  state.counters["batches"] = static_cast<double>(render.drawList().batches().size());
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["instances"] = static_cast<double>(render.drawList().renderers().size());
  state.counters["engine_ms"] = benchmark::Counter(engineMs, benchmark::Counter::kAvgIterations);
  state.counters["gl_ms"] = benchmark::Counter(glMs, benchmark::Counter::kAvgIterations);
}

void UseOffscreenWithoutDisplay() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void PresentedFrames(benchmark::State& state, const char* scene) {
  UseOffscreenWithoutDisplay();
  std::unique_ptr<World> world;
  try {
    world = std::make_unique<World>(false, scene);
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    return;
  }
  // Warm-up long enough for every looping effect to have filled its particle capacity.
  for (int warm = 0; warm < 120; ++warm) world->engine->Step();
  TimePresentedFrames(state, *world->engine);
}

void BM_PresentedFrame(benchmark::State& state) { PresentedFrames(state, "Scenes/Bench Render"); }
BENCHMARK(BM_PresentedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Showcase: every kind of thing the renderer draws (particles, world-space bars and labels,
// outlined text, sprites) with its animated rigs.
void BM_ShowcaseFrame(benchmark::State& state) { PresentedFrames(state, "Scenes/Showcase"); }
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busiest stage the game shows: a late level's layout (the save's "Level" and "Stage"), with
// every building of the base bought and the labs' line filled during 40 s of play.
void BM_GameStage(benchmark::State& state) {
  UseOffscreenWithoutDisplay();
  engine::MemoryPrefsStore store;
  engine::PrefsStore::Install(&store);
  store.SetInt("Level", static_cast<int>(state.range(0)));
  store.SetInt("Stage", static_cast<int>(state.range(1)));
  // Saved values are clamped to the upgrade tables: this is every upgrade bought.
  for (const char* property : {"FirstLineLab", "SecondLineLab", "PowerLab", "Rank"}) store.SetInt(property, 2000000000);
  // The game's start writes its event log into the data directory.
  const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "zedfield-bench-render";
  std::filesystem::create_directories(dataDir);
  std::unique_ptr<World> world;
  try {
    world = std::make_unique<World>(false, "Scenes/Game", dataDir);
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    engine::PrefsStore::Install(nullptr);
    return;
  }
  for (int warm = 0; warm < 120; ++warm) world->engine->Frame(1.0f / 3.0f);
  TimePresentedFrames(state, *world->engine);
  world.reset();
  engine::PrefsStore::Install(nullptr);
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_GameStage)->Args({10, 5})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchOnly(benchmark::State& state) {
  World world(true);
  world.engine->Step();
  auto& render = *world.engine->GetSystem<engine::RenderSystem>();
  engine::DrawList list;
  for (int warm = 0; warm < 3; ++warm) list.Build(true);
  const long long before = bench::HeapAllocs();
  for (auto _ : state) {
    list.Build(true);
    benchmark::DoNotOptimize(list.matrices().data());
  }
  state.counters["heap_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::HeapAllocs() - before), benchmark::Counter::kAvgIterations);
  state.counters["batches"] = static_cast<double>(list.batches().size());
  state.counters["instances"] = static_cast<double>(list.renderers().size());
  state.counters["shadows"] = static_cast<double>(list.shadows().size());
  benchmark::DoNotOptimize(render);
}
BENCHMARK(BM_BatchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
