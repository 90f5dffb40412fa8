#include "platform/PlatformTypes.h"

#include "platform/assets/Content.h"

namespace engine {

void RegisterPlatformTypes() {}

}  // namespace engine
