/*
 * Runs the game headless for tests, advancing it only when a test asks for frames. A test loads a
 * scene, queues pointer input, steps the engine, then inspects the scene, the preferences or the
 * recorded SDK events. The screen size, game statics, preference store and pointer queue are set
 * through static calls, so two live instances would disturb each other: construct and destroy them
 * one at a time.
 */
#include "tests/support/TestGame.h"

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Screen.h"
#include "platform/device/LocalSdks.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace test {

std::filesystem::path TempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + "-" + std::to_string(counter++));
  // A leftover folder of the same name is emptied first, so callers start with no files.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TestGame::TestGame(TestGameOptions options) : opts(std::move(options)) {
  game::RegisterContentTypes();
  data = opts.dataDir;
  if (data.empty()) {
    data = TempDir("zedfield-test");
    // Set only for a generated folder; one supplied by the caller outlives this object and can be
    // reused by a later game.
    ownsData = true;
  }
  // Each game starts as a fresh process would: on its screen, with no game state left over.
  engine::Screen::SetSize(opts.screenWidth, opts.screenHeight);
  game::GameManager::ResetStatics();
  if (opts.memoryStore)
    store = std::make_unique<engine::MemoryPrefsStore>();
  else
    store = std::make_unique<engine::SqlitePrefsStore>(engine::SqlitePrefsStore::FileIn(data));
  // Install gets a raw pointer while this object keeps ownership, so the destructor has to
  // uninstall it before freeing the store.
  engine::PrefsStore::Install(store.get());
  engine::PointerQueue::Clear();
  engine::EngineOptions eo;
  eo.headless = true;
  eo.frameTime = opts.frameTime;
  eo.seed = opts.seed;
  eo.assetsDir = opts.assetsDir;
  eo.dataDir = data;
  gameEngine = std::make_unique<engine::Engine>(eo);
  engine::InstallSystems(*gameEngine);
}

TestGame::~TestGame() {
  // The engine goes first, while its store is still installed, and the folder last, after a
  // file-backed store in it has been destroyed.
  gameEngine.reset();
  engine::PrefsStore::Install(nullptr);
  store.reset();
  if (ownsData) std::filesystem::remove_all(data);
}

void TestGame::Load(const std::string& sceneOrJson) {
  // The brace must be the very first character: JSON with leading whitespace is taken as a
  // resource path.
  if (!sceneOrJson.empty() && sceneOrJson.front() == '{') {
    std::string path = "Scenes/test fixture " + std::to_string(fixtureCount++);
    engine::Content::Provide(path, nlohmann::json::parse(sceneOrJson));
    gameEngine->LoadSceneNow(path);
  } else {
    gameEngine->LoadSceneNow(sceneOrJson);
  }
}

void TestGame::Step(int frames) {
  for (int i = 0; i < frames; ++i) gameEngine->Step();
}

void TestGame::RunFor(float seconds) {
  // Rounds to the nearest frame: at 1/60 s, 0.01 s gives 0.6 + 0.5, so one frame, while 0.005 s
  // gives none.
  int frames = static_cast<int>(seconds / opts.frameTime + 0.5f);
  Step(frames);
}

bool TestGame::RunUntil(const std::function<bool()>& predicate, float timeoutSeconds) {
  int frames = static_cast<int>(timeoutSeconds / opts.frameTime + 0.5f);
  for (int i = 0; i < frames; ++i) {
    // Tested before each step, so a condition that already holds costs no frames.
    if (predicate()) return true;
    gameEngine->Step();
  }
  // Catches a condition met by the last step, and gives a zero timeout its one check.
  return predicate();
}

void TestGame::PointerDown(float x, float y) { engine::PointerQueue::Push({engine::PointerInput::Kind::Down, {x, y}}); }
void TestGame::PointerMove(float x, float y) { engine::PointerQueue::Push({engine::PointerInput::Kind::Move, {x, y}}); }
void TestGame::PointerUp(float x, float y) { engine::PointerQueue::Push({engine::PointerInput::Kind::Up, {x, y}}); }

// Only queues the two events, so step afterwards to see the effect.
void TestGame::Tap(const std::string& objectPath) {
  engine::SceneObject* object = scene().Find(objectPath);
  if (!object) throw std::runtime_error("Tap: no object at \"" + objectPath + "\"");
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error("Tap: \"" + objectPath + "\" has no RectTransform");
  glm::vec2 centre = rect->ScreenRect().center();
  PointerDown(centre.x, centre.y);
  PointerUp(centre.x, centre.y);
}

std::vector<nlohmann::json> TestGame::Events() const {
  std::vector<nlohmann::json> events;
  std::ifstream in(data / engine::LocalSdks::EventFileName);
  // A file that can't be opened yields an empty list; a malformed line throws.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(nlohmann::json::parse(line));
  return events;
}

std::vector<std::string> TestGame::EventCalls() const {
  std::vector<std::string> calls;
  for (const auto& e : Events()) calls.push_back(e.at("sdk").get<std::string>() + "." + e.at("call").get<std::string>());
  return calls;
}

}  // namespace test
