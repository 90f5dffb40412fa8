#pragma once
#include "platform/core/Engine.h"

namespace engine {

class UISystem : public EngineSystem {
 public:
  explicit UISystem(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterUITypes();

}  // namespace engine
