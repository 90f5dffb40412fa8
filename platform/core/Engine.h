#pragma once
// The engine loop. One engine runs at a time; game code reaches it through Engine::Current().
//
// A frame, in order:
//   1. Start for components that have not started, so a scene's first-frame code has run before
//      any input reaches it (a touch while the app opens or right after a reload);
//   2. systems deliver queued input (pointer events to the UI), then Start for the components
//      that input brought to life, so they too start before their first tick;
//   3. zero or more physics ticks until the accumulator is spent: FixedUpdate, routines waiting
//      for a physics tick, the physics step and its trigger calls;
//   4. Update;
//   5. routines waiting for the next frame, for seconds or for a predicate;
//   6. LateUpdate;
//   7. render, removal of destroyed objects (only here: what a physics tick destroys lives on
//      through the frame's Update), the scene load if one was asked for, and the
//      systems' end of frame (the preference store's commit).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

/// A subsystem plugged into the frame (physics, UI, render, audio, preference store).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// At the start of the frame, before step 1 (the audio clock moves on).
  virtual void BeginFrame() {}
  /// Step 2 of the frame.
  virtual void DeliverInput() {}
  /// Step 3, once per physics tick, after FixedUpdate and the physics-tick routines.
  virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
  /// Step 7, presented runs only draw.
  virtual void Render() {}
  /// After the frame, once the scene is settled.
  virtual void EndFrame() {}
  /// Before the scene's objects are destroyed by an unload.
  virtual void SceneUnloading() {}
};

struct EngineOptions {
  bool headless = true;
  /// Fixed frame time of headless runs.
  float frameTime = 1.0f / 60.0f;
  std::uint64_t seed = 1;
  std::filesystem::path assetsDir;  // empty: the built-in assets folder
  std::filesystem::path dataDir;    // where the save and the event log live
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The running engine; asserts that there is one.
  static Engine& Current();
  static bool Exists();

  const EngineOptions& options() const { return opts; }
  Scene& scene() { return *activeScene; }

  /// Adds a system; systems run in the order they were added.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systemTypes.emplace_back(typeid(T));
    systems.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (size_t i = 0; i < systems.size(); ++i)
      if (systemTypes[i] == typeid(T)) return static_cast<T*>(systems[i].get());
    return nullptr;
  }

  /// Runs one frame of realSeconds (headless runs pass the fixed frame time).
  void Frame(float realSeconds);
  /// Runs one frame of the fixed headless frame time.
  void Step() { Frame(opts.frameTime); }

  /// Asks for the scene with that index (assets/Scenes/scenes.json) to replace the current one at
  /// the end of the frame.
  void LoadScene(int index);
  /// Replaces the scene now with the one at a resource path ("Scenes/Game"); throws ContentError.
  void LoadSceneNow(const std::string& resourcePath);
  int sceneIndex() const { return currentSceneIndex; }
  /// The resource path of scene index (throws ContentError when there is none).
  std::string ScenePath(int index) const;

  /// Unloads the current scene (every object destroyed, routines stopped).
  void UnloadScene();

  /// Called once per frame after the systems' end of frame (the app's screenshot, tests' probes).
  std::function<void()> afterFrame;

 private:
  void RunPhysics();

  EngineOptions opts;
  std::unique_ptr<Scene> activeScene;
  std::vector<std::unique_ptr<EngineSystem>> systems;
  std::vector<std::type_index> systemTypes;
  double physicsAccumulator = 0;
  int pendingScene = -1;
  int currentSceneIndex = -1;
};

}  // namespace engine
