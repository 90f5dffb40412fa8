#include "platform/render/MeshRenderer.h"

#include "platform/assets/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

namespace {
LiveList<MeshRenderer>& liveRenderers() {
  static LiveList<MeshRenderer> list(4096);
  return list;
}
}  // namespace

void MeshRenderer::OnEnable() { liveRenderers().Add(this, liveSlot); }

void MeshRenderer::OnDisable() { liveRenderers().Remove(liveSlot); }

void MeshRenderer::OnDestroy() { OnDisable(); }

void MeshRenderer::Describe(Fields& f) { f("mesh", mesh)("material", material)("castsShadow", castsShadow); }

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return liveRenderers().all(); }

}  // namespace engine
