#include "game/GameComponents.h"

#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"

namespace game {

void RegisterContentTypes() { engine::RegisterPlatformTypes(); }

}  // namespace game
