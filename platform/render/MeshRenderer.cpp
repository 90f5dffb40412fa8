/*
 * Maintains the shared array of live renderers. OnEnable appends an entry, OnDisable closes the
 * gap with the last one, and the setters and Describe write both the member and the entry. All of
 * this relies on liveIndex matching the entry's position.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/assets/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

std::vector<LiveRenderer>& MeshRenderer::LiveEntries() {
  static std::vector<LiveRenderer> entries = [] {
    std::vector<LiveRenderer> reserved;
    // Room up front keeps the array from reallocating until more than 4096 renderers are live.
    reserved.reserve(4096);
    return reserved;
  }();
  return entries;
}

LiveRenderer* MeshRenderer::Entry() const { return liveIndex >= 0 ? &LiveEntries()[static_cast<size_t>(liveIndex)] : nullptr; }

void MeshRenderer::SetMesh(const Mesh* newShape) {
  shape = newShape;
  if (LiveRenderer* e = Entry()) e->mesh = newShape;
}

void MeshRenderer::SetCastsShadow(bool casts) {
  shadow = casts;
  if (LiveRenderer* e = Entry()) e->castsShadow = casts;
}

void MeshRenderer::SetSharedMaterial(const Material* shared) {
  material = shared;
  if (LiveRenderer* e = Entry()) e->material = shared;
}

void MeshRenderer::OnEnable() {
  if (liveIndex >= 0) return;
  auto& entries = LiveEntries();
  liveIndex = static_cast<int>(entries.size());
  entries.push_back({this, &transform(), shape, material, shadow});
}

void MeshRenderer::OnDisable() {
  if (liveIndex < 0) return;
  auto& entries = LiveEntries();
  LiveRenderer& gap = entries[static_cast<size_t>(liveIndex)];
  gap = entries.back();
  // This comes before the reset to -1 below: when this renderer is itself the last entry, both
  // lines write the same field and -1 has to win.
  gap.renderer->liveIndex = liveIndex;
  entries.pop_back();
  liveIndex = -1;
}

void MeshRenderer::OnDestroy() { OnDisable(); }

void MeshRenderer::Describe(Fields& f) {
  f("mesh", shape)("material", material)("castsShadow", shadow);
  // Content read into a live renderer shows from the next frame, as a setter's value would.
  if (LiveRenderer* e = Entry()) {
    e->mesh = shape;
    e->material = material;
    e->castsShadow = shadow;
  }
}

std::span<const LiveRenderer> MeshRenderer::Live() { return LiveEntries(); }

}  // namespace engine
