#pragma once
// A headless engine for tests: a scene from content or from a small JSON fixture, an in-memory
// preference store (or a file in a temporary folder), a fixed seed and a fixed frame time.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"

namespace test {

struct TestGameOptions {
  /// The assets folder; empty: the game's own assets.
  std::filesystem::path assetsDir;
  float frameTime = 1.0f / 60.0f;
  std::uint64_t seed = 1;
  /// Where the data directory goes; empty: a fresh temporary folder, removed afterwards.
  std::filesystem::path dataDir;
  /// Keep the store in memory instead of a SQLite file in the data directory.
  bool memoryStore = true;
  /// The screen the game starts on, in pixels: a portrait phone unless a test says otherwise.
  int screenWidth = 1080, screenHeight = 1920;
};

class TestGame {
 public:
  explicit TestGame(TestGameOptions options = {});
  ~TestGame();

  engine::Engine& engine() { return *gameEngine; }
  engine::Scene& scene() { return gameEngine->scene(); }
  engine::PrefsStore& prefs() { return *store; }
  const std::filesystem::path& dataDir() const { return data; }

  /// Loads a scene by resource path ("Scenes/Game"), or from fixture JSON text when the text
  /// starts with '{' (written to a temporary assets overlay).
  void Load(const std::string& sceneOrJson);

  void Step(int frames = 1);
  void RunFor(float seconds);
  /// Steps until predicate holds; false when timeout seconds of game frames passed first.
  bool RunUntil(const std::function<bool()>& predicate, float timeoutSeconds);

  /// Pointer input by screen position in pixels (delivered at the start of the next frame).
  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  /// A tap (down and up) at the centre of the named UI object (a scene path).
  void Tap(const std::string& objectPath);

  /// The SDK calls recorded so far in the data directory's event file, one JSON object per line.
  std::vector<nlohmann::json> Events() const;
  /// The same, each as "sdk.call" (for checking the order of calls).
  std::vector<std::string> EventCalls() const;

 private:
  TestGameOptions opts;
  std::filesystem::path data;
  bool ownsData = false;
  std::unique_ptr<engine::PrefsStore> store;
  std::unique_ptr<engine::Engine> gameEngine;
  std::filesystem::path fixtureDir;
  int fixtureCount = 0;
};

/// A fresh empty temporary directory, unique per call.
std::filesystem::path TempDir(const std::string& prefix);

}  // namespace test
