/*
 * Chooses the haptics backend once, at construction, and puts off the settings and the local SDKs
 * until something first asks for them. A run that never asks needs neither a settings file nor a
 * data directory. Later calls return the same objects.
 */
#include "platform/device/DeviceSystem.h"

#include "platform/device/DeviceError.h"
#include "platform/device/SdlHaptics.h"

namespace engine {

DeviceSystem::DeviceSystem(const EngineOptions& options) : options(options) {
  if (options.headless) {
    auto record = std::make_unique<RecordingHaptics>();
    // Taken before the move below; hapticsBackend owns the object, so this pointer stays valid as
    // long as the system does.
    recording = record.get();
    hapticsBackend = std::move(record);
  } else {
    hapticsBackend = std::make_unique<SdlHaptics>();
  }
}

DeviceSystem::~DeviceSystem() = default;

DeviceSystem* DeviceSystem::Running() { return Engine::Exists() ? Engine::Current().GetSystem<DeviceSystem>() : nullptr; }

const Settings& DeviceSystem::settings() {
  // If Load throws, this stays empty and the next call reads the files again.
  if (!loadedSettings) {
    // Without a data directory there is nothing to override the defaults with.
    std::filesystem::path overrides = options.dataDir.empty() ? std::filesystem::path() : options.dataDir / Settings::FileName;
    loadedSettings = Settings::Load(Settings::DefaultsFileIn(options.assetsDir), overrides);
  }
  return *loadedSettings;
}

LocalSdks& DeviceSystem::localSdks() {
  if (!sdks) {
    if (options.dataDir.empty())
      throw DeviceError("the local SDKs need a data directory for their event log, and none was given");
    sdks = std::make_unique<LocalSdks>(options.dataDir);
  }
  return *sdks;
}

}  // namespace engine
