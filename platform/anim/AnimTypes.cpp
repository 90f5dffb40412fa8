#include "platform/anim/AnimationSystem.h"

namespace engine {

void RegisterAnimTypes() {}

}  // namespace engine
