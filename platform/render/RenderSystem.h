#pragma once
#include "platform/core/Engine.h"

namespace engine {

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterRenderTypes();

}  // namespace engine
