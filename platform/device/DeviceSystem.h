#pragma once
// The running engine's device layer: its haptics backend, its settings and its local SDKs, all
// bound to the engine's folders. It has no per-frame work: the event log flushes line by line.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/device/HapticsBackend.h"
#include "platform/device/LocalSdks.h"
#include "platform/device/RecordingHaptics.h"
#include "platform/device/Settings.h"

namespace engine {

class DeviceSystem : public EngineSystem {
 public:
  /// A presented run plays haptics on a device when there is one; a headless run records them.
  explicit DeviceSystem(const EngineOptions& options);
  ~DeviceSystem() override;

  /// The running engine's device layer; nullptr when no engine runs or it has none.
  static DeviceSystem* Running();

  const std::filesystem::path& dataDir() const { return options.dataDir; }
  /// The settings, read from the assets and data folders at first use (DeviceError when bad).
  const Settings& settings();
  /// The local SDKs, writing to the data directory's event log, made at first use.
  LocalSdks& localSdks();
  HapticsBackend& haptics() { return *hapticsBackend; }
  /// What a headless run played; nullptr in a presented run.
  RecordingHaptics* recordedHaptics() { return recording; }

 private:
  EngineOptions options;
  std::unique_ptr<HapticsBackend> hapticsBackend;
  RecordingHaptics* recording = nullptr;
  std::optional<Settings> loadedSettings;
  std::unique_ptr<LocalSdks> sdks;
};

/// Makes this subsystem's component types known to content.
void RegisterDeviceTypes();

}  // namespace engine
