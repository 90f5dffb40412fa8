#pragma once
// Draws a mesh with a shared material at its object's transform.
//
// Live renderers (enabled, on an active object) keep what the draw list reads of them (transform,
// mesh, material, shadow) in one dense array that the render system walks each frame, so a
// disabled renderer or an inactive object costs nothing, swapping the material is a store, and a
// pass over every renderer reads no renderer object. The setters keep a live renderer's entry
// up to date.
//
// Content: {"type": "MeshRenderer", "mesh": "Meshes/cube", "material": "Materials/Zombie",
//           "castsShadow": true}
#include <span>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

/// A live renderer as the draw list reads it.
struct LiveRenderer {
  MeshRenderer* renderer = nullptr;
  const Transform* transform = nullptr;
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  bool castsShadow = false;
};

class MeshRenderer : public Component {
 public:
  const Mesh* mesh() const { return shape; }
  /// Draws shape from the next frame on.
  void SetMesh(const Mesh* shape);
  /// A soft dark disc on the ground (y = 0) under the renderer, sized by its footprint.
  bool castsShadow() const { return shadow; }
  void SetCastsShadow(bool casts);

  const Material* sharedMaterial() const { return material; }
  /// Draws with material from the next frame on; every renderer naming it shares it.
  void SetSharedMaterial(const Material* shared);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Describe(Fields& f) override;

  /// Every live renderer, in the order they became live, except that one leaving takes the
  /// place of the last (the render system's input).
  static std::span<const LiveRenderer> Live();

 private:
  friend class DrawList;
  /// The live entries, for the draw list to size its arrays by their capacity.
  static std::vector<LiveRenderer>& LiveEntries();
  /// This renderer's live entry, or nullptr while it is not live.
  LiveRenderer* Entry() const;

  const Mesh* shape = nullptr;
  const Material* material = nullptr;
  bool shadow = false;
  /// Index in the live entries; -1 while not live.
  int liveIndex = -1;
};

}  // namespace engine
