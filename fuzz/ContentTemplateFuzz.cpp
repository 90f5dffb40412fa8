// A template file as a broken content edit may leave it: the text is parsed, taken as a template
// and built into a scene of a headless engine with every game type known. Whatever is wrong must
// come back as a ContentError naming the file; anything else that escapes is a fault.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "game/GameComponents.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/assets/ContentError.h"
#include "platform/assets/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefsStore.h"

namespace {

constexpr const char* TemplatePath = "Prefabs/Fuzzed";

engine::Engine& HeadlessEngine() {
  static engine::MemoryPrefsStore store;
  static std::unique_ptr<engine::Engine> running = [] {
    game::RegisterContentTypes();
    engine::PrefsStore::Install(&store);
    engine::EngineOptions options;
    options.dataDir = fuzz::ScratchFolder::Path();
    auto made = std::make_unique<engine::Engine>(options);
    engine::InstallSystems(*made);
    return made;
  }();
  return *running;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Engine& headless = HeadlessEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    engine::Content::Provide(TemplatePath, engine::ParseContentJson(text, engine::Content::DisplayName(TemplatePath)));
    const auto objectTemplate = engine::ObjectTemplate::LoadAsset(TemplatePath);
    engine::Instantiate(*objectTemplate);
  } catch (const engine::ContentError&) {
  }
  headless.scene().Clear();
  return 0;
}
