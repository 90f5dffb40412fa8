#include "app/PresentedLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/prefs/PrefsError.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// How often a paused app looks at its events.
constexpr int PausedWaitMs = 100;

// A save while the game goes on that fails is a warning: what it holds stays queued and the
// next frame's commit or save writes it.
void SaveAndGoOn(engine::PrefsStore& store) {
  try {
    store.Save();
  } catch (const engine::PrefsError& e) {
    std::fprintf(stderr, "warning: %s; the game goes on and saves again later\n", e.what());
  }
}

}  // namespace

int RunPresented(engine::Engine& engine, engine::PrefsStore& store, const Options& options,
                 const std::function<bool()>& finished) {
  engine::RenderSystem& render = *engine.GetSystem<engine::RenderSystem>();
  engine::Window& window = *render.window();
  window.onSuspend = [&store] { SaveAndGoOn(store); };
  std::printf("zedfield: %s\n", window.Describe().c_str());

  // A screenshot run steps the fixed frame time without waiting, so the picture is the same
  // however fast the machine is.
  const bool screenshot = !options.screenshot.empty();
  const long long screenshotFrame = options.frames > 0 ? options.frames : 1;
  long long frames = 0;
  int pictures = 0;
  bool wasPaused = false;
  Clock::time_point last = Clock::now();
  while (true) {
    window.PumpEvents();
    if (window.quitRequested()) break;
    if (window.paused() && !screenshot) {
      if (!wasPaused) SaveAndGoOn(store);
      wasPaused = true;
      window.WaitEvents(PausedWaitMs);
      // The time spent away is no game time.
      last = Clock::now();
      continue;
    }
    wasPaused = false;
    const Clock::time_point frameStart = Clock::now();
    const float realSeconds = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    if (screenshot && frames + 1 == screenshotFrame) render.RequestScreenshot(options.screenshot);
    // The pictures of a run fall due by its time of play, the first at its start.
    if (!options.screenshots.empty() && engine::Time::time() >= pictures * options.screenshotEvery) {
      char name[32];
      std::snprintf(name, sizeof name, "play-%03d.png", pictures++);
      render.RequestScreenshot(options.screenshots / name);
    }
    engine.Frame(screenshot ? engine.options().frameTime : realSeconds);
    ++frames;
    if (screenshot && frames >= screenshotFrame) break;
    if (options.BoundReached(frames) || (finished && finished())) break;
    if (!screenshot && engine::Time::targetFrameRate() > 0) {
      const auto budget = std::chrono::duration<double>(1.0 / engine::Time::targetFrameRate());
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(budget));
    }
  }
  store.Save();
  window.onSuspend = nullptr;
  if (screenshot) {
    if (!render.screenshotWritten()) return ContentProblem;
    std::printf("zedfield: wrote %s after %lld frames\n", options.screenshot.string().c_str(), frames);
  }
  if (pictures > 0) std::printf("zedfield: wrote %d pictures into %s\n", pictures, options.screenshots.string().c_str());
  return Finished;
}

}  // namespace app
