#pragma once
#include "platform/core/Engine.h"

namespace engine {

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(const EngineOptions& options) : options(options) {}

 private:
  EngineOptions options;
};

/// Makes this subsystem's component types known to content.
void RegisterPhysicsTypes();

}  // namespace engine
