// Cost of starting and resuming timed routines in steady play, and the heap allocations it takes
// (counted by a global operator new; the figure must read 0).
#include <benchmark/benchmark.h>

#include "bench/HeapCounter.h"
#include "platform/core/Engine.h"
#include "platform/routine/Routine.h"

namespace {

using engine::Routine;

class Host : public engine::Component {};

Routine WaitOneFrame(int& done) {
  co_await engine::NextFrame();
  ++done;
}

Routine Forever(int& ticks) {
  while (true) {
    ++ticks;
    co_await engine::NextFrame();
  }
}

struct World {
  engine::Engine engine{{}};
  Host& host = engine.scene().CreateObject("host").AddComponent<Host>();
};

void Report(benchmark::State& state, long long allocs) {
  state.counters["heap_allocs_per_iteration"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

// Each iteration starts `batch` routines and runs the frame that resumes and ends them.
void BM_StartRoutine(benchmark::State& state) {
  World world;
  int done = 0;
  const int batch = static_cast<int>(state.range(0));
  // Warm up the frame pool, the slot table and the scene's lists.
  for (int warm = 0; warm < 3; ++warm) {
    for (int i = 0; i < batch; ++i) world.host.StartRoutine(WaitOneFrame(done));
    world.engine.Step();
  }
  long long before = bench::HeapAllocs();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) world.host.StartRoutine(WaitOneFrame(done));
    world.engine.Step();
  }
  Report(state, bench::HeapAllocs() - before);
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_StartRoutine)->Arg(1)->Arg(100)->Arg(1000);

// Each iteration is one frame resuming `count` running routines.
void BM_ResumeRoutines(benchmark::State& state) {
  World world;
  int ticks = 0;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.host.StartRoutine(Forever(ticks));
  world.engine.Step();
  long long before = bench::HeapAllocs();
  for (auto _ : state) world.engine.Step();
  Report(state, bench::HeapAllocs() - before);
  benchmark::DoNotOptimize(ticks);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeRoutines)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
