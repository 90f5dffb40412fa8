#pragma once
#include "platform/core/Engine.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterAudioTypes();

}  // namespace engine
