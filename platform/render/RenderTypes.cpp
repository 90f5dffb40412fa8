#include "platform/assets/Content.h"
#include "platform/render/Camera.h"
#include "platform/render/FaceCamera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ShowcaseActor.h"

namespace engine {

void RegisterRenderTypes() {
  ComponentTypes::Register<Camera>("Camera");
  ComponentTypes::Register<FaceCamera>("FaceCamera");
  ComponentTypes::Register<Light>("Light");
  ComponentTypes::Register<MeshRenderer>("MeshRenderer");
  ComponentTypes::Register<ParticleEffect>("ParticleEffect");
  ComponentTypes::Register<ShowcaseActor>("ShowcaseActor");
  // Material and mesh files sit beside the data assets; registering them lets the checker load them.
  DataAssetTypes::Register<Material>("Material");
  DataAssetTypes::Register<Mesh>("Mesh");
}

}  // namespace engine
