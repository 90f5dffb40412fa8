#pragma once
#include "platform/core/Engine.h"

namespace engine {

class DeviceSystem : public EngineSystem {
 public:
  explicit DeviceSystem(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterDeviceTypes();

}  // namespace engine
