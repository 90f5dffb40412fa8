#include "platform/render/RenderSystem.h"

namespace engine {

void RegisterRenderTypes() {}

}  // namespace engine
