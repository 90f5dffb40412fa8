#include "platform/ui/UISystem.h"

namespace engine {

void RegisterUITypes() {}

}  // namespace engine
