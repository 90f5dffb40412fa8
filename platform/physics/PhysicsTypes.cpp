#include "platform/physics/PhysicsWorld.h"

namespace engine {

void RegisterPhysicsTypes() {}

}  // namespace engine
