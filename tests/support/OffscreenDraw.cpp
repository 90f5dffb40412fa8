/*
 * Builds an engine with a window context, loads one scene from JSON text and lets the callback
 * draw, then ends the process with a code that tells the parent test how it went.
 */
#include "tests/support/OffscreenDraw.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>

#include "game/GameComponents.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/prefs/MemoryPrefsStore.h"

namespace test {

void DrawOffscreen(const std::filesystem::path& dir, const std::string& sceneName, const char* sceneJson,
                   const std::function<void(engine::Engine&)>& draw) {
  try {
    // With no display to connect to, SDL is forced to its offscreen driver, replacing any value
    // already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    game::RegisterContentTypes();
    // Declared before the engine so that it is destroyed after it.
    engine::MemoryPrefsStore store;
    engine::PrefsStore::Install(&store);
    engine::EngineOptions options;
    options.headless = false;
    options.dataDir = dir;
    engine::Engine engine(options);
    engine::InstallSystems(engine);
    engine::Content::Provide("Materials/Test Red",
                             nlohmann::json::parse(R"({"type": "Material", "shader": "unlit", "color": [1, 0, 0, 1]})"));
    engine::Content::Provide(sceneName, nlohmann::json::parse(sceneJson));
    engine.LoadSceneNow(sceneName);
    draw(engine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::_Exit(2);
  }
  // Skips exit handlers and static destructors.
  std::_Exit(0);
}

}  // namespace test
