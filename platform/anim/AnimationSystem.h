#pragma once
#include "platform/core/Engine.h"

namespace engine {

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterAnimTypes();

}  // namespace engine
