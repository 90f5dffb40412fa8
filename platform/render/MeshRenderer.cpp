#include "platform/render/MeshRenderer.h"

#include "platform/assets/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& liveRenderers() {
  static std::vector<MeshRenderer*> list = [] {
    std::vector<MeshRenderer*> reserved;
    reserved.reserve(4096);
    return reserved;
  }();
  return list;
}
}  // namespace

void MeshRenderer::OnEnable() {
  if (liveIndex >= 0) return;
  liveIndex = static_cast<int>(liveRenderers().size());
  liveRenderers().push_back(this);
}

void MeshRenderer::OnDisable() {
  if (liveIndex < 0) return;
  auto& list = liveRenderers();
  MeshRenderer* last = list.back();
  list[static_cast<size_t>(liveIndex)] = last;
  last->liveIndex = liveIndex;
  list.pop_back();
  liveIndex = -1;
}

void MeshRenderer::OnDestroy() { OnDisable(); }

void MeshRenderer::Describe(Fields& f) { f("mesh", mesh)("material", material)("castsShadow", castsShadow); }

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return liveRenderers(); }

}  // namespace engine
