#pragma once
// Draws a mesh with a shared material at its object's transform.
//
// Live renderers (enabled, on an active object) keep themselves in one list that the render
// system walks each frame, so a disabled renderer or an inactive object costs nothing and
// swapping the material is a pointer store.
//
// Content: {"type": "MeshRenderer", "mesh": "Meshes/cube", "material": "Materials/Zombie",
//           "castsShadow": true}
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LiveList.h"

namespace engine {

class Material;
class Mesh;

class MeshRenderer : public Component {
 public:
  const Mesh* mesh = nullptr;
  /// A soft dark disc on the ground (y = 0) under the renderer, sized by its footprint.
  bool castsShadow = false;

  const Material* sharedMaterial() const { return material; }
  /// Draws with material from the next frame on; every renderer naming it shares it.
  void SetSharedMaterial(const Material* shared) { material = shared; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// Every live renderer, in the order they became live (the render system's input).
  static const std::vector<MeshRenderer*>& Live();

 private:
  friend class DrawList;
  const Material* material = nullptr;
  LiveSlot liveSlot;
  // The draw list's batch for this renderer's (mesh, material) as last seen, to skip the lookup.
  int batchHint = -1;
};

}  // namespace engine
