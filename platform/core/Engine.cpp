#include "platform/core/Engine.h"

#include <cassert>

#include "platform/assets/Content.h"
#include "platform/core/HeapPages.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"

namespace engine {

namespace {
Engine* current = nullptr;
// A long stall (a debugger, a slow disk) must not turn into a burst of physics ticks.
constexpr float MaxFrameTime = 1.0f / 3.0f;
}  // namespace

Engine::Engine(EngineOptions options) : opts(std::move(options)), activeScene(std::make_unique<Scene>()) {
  assert(!current && "only one engine runs at a time");
  current = this;
  if (opts.assetsDir.empty()) opts.assetsDir = Content::DefaultAssetsDir();
  Time::Reset();
  Random::Seed(opts.seed);
  Content::Open(opts.assetsDir);
  HeapPages::Advise();
}

Engine::~Engine() {
  UnloadScene();
  systems.clear();
  Content::Close();
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no engine is running");
  return *current;
}

bool Engine::Exists() { return current != nullptr; }

void Engine::Frame(float realSeconds) {
  Time::BeginFrame(realSeconds > MaxFrameTime ? MaxFrameTime : realSeconds);
  for (auto& s : systems) s->BeginFrame();
  activeScene->RunStarts();
  for (auto& s : systems) s->DeliverInput();
  activeScene->RunStarts();
  RunPhysics();
  activeScene->RunUpdates();
  RoutineScheduler::Get().ResumeFrameWaits();
  activeScene->RunLateUpdates();
  for (auto& s : systems) s->Render();
  activeScene->FlushDestroyed();
  if (pendingScene >= 0) {
    int index = pendingScene;
    pendingScene = -1;
    LoadSceneNow(ScenePath(index));
  }
  for (auto& s : systems) s->EndFrame();
  HeapPages::Advise();
  if (afterFrame) afterFrame();
}

void Engine::RunPhysics() {
  float fixed = Time::fixedDeltaTime();
  physicsAccumulator += Time::deltaTime();
  // A hair of slack so that an accumulated 0.02 made of float frame times still counts as a tick.
  while (physicsAccumulator + 1e-7 >= fixed) {
    physicsAccumulator -= fixed;
    RoutineScheduler::Get().BeginPhysicsTick();
    activeScene->RunFixedUpdates();
    RoutineScheduler::Get().ResumePhysicsWaits();
    for (auto& s : systems) s->PhysicsStep(fixed);
  }
}

void Engine::LoadScene(int index) { pendingScene = index; }

std::string Engine::ScenePath(int index) const { return Content::ScenePath(index); }

void Engine::UnloadScene() {
  for (auto& s : systems) s->SceneUnloading();
  activeScene->Clear();
  physicsAccumulator = 0;
}

void Engine::LoadSceneNow(const std::string& resourcePath) {
  // The first scene has nothing to leave behind, and handing back the start-up's free pages
  // would only have the scene touch them anew.
  const bool leftovers = activeScene->ObjectCount() > 0;
  UnloadScene();
  if (leftovers) HeapPages::Release();
  Content::BuildScene(resourcePath, *activeScene);
  currentSceneIndex = Content::SceneIndexOf(resourcePath);
}

}  // namespace engine
