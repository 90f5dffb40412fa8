#include "platform/assets/Content.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"

namespace engine {

void RegisterRenderTypes() {
  ComponentTypes::Register<MeshRenderer>("MeshRenderer");
  ComponentTypes::Register<Light>("Light");
  ComponentTypes::Register<ParticleEffect>("ParticleEffect");
  DataAssetTypes::Register<Material>("Material");
}

}  // namespace engine
