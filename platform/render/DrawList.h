#pragma once
// What a frame draws, gathered from the live renderers and particle effects: one batch per
// (mesh, material) pair and one particle batch per material, in draw order.
//
// Batches are found again each frame, so swapping a renderer's shared material (a hit flash) is
// a pointer store and the next frame simply counts the renderer in another batch. The list
// remembers the pair each live entry fell into last time (each list its own, so two lists built
// from the same renderers do not undo each other's), so steady frames find their batch without a
// search; the build walks the dense live entries and touches no renderer object.
// Every array is kept between frames: once the scene has been drawn at its largest, building the
// list allocates nothing.
//
// Headless runs build the batches only (which renderer is drawn in which batch); presented runs
// also compute world matrices (each transform's once per build, however many renderers share
// it as an ancestor), blob shadows and particle instances, and draw a round built-in
// shape with its low-detail stand-in where its radius on screen is under 24 pixels (such a
// renderer's batch names the stand-in mesh).
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
struct LiveRenderer;

/// A run of instances that share one mesh and one material: one instanced draw.
struct RenderBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstInstance = 0;
  std::uint32_t instanceCount = 0;
};

/// A soft dark disc on the ground: world x, world z, radius, opacity.
struct ShadowBlob {
  glm::vec4 xzRadiusAlpha{0};
};

/// One camera-facing particle: world position and size, colour.
struct ParticleInstance {
  glm::vec4 positionSize{0};
  glm::vec4 color{1};
};

/// The particles of every live effect that share one material: one instanced draw.
struct ParticleBatch {
  const Material* material = nullptr;
  std::uint32_t firstParticle = 0;
  std::uint32_t particleCount = 0;
};

class DrawList {
 public:
  /// Rebuilds the list from MeshRenderer::Live() and ParticleEffect::Live(); withGeometry also
  /// fills the matrices, shadows and particle instances a GPU needs.
  void Build(bool withGeometry);

  /// Mesh batches in draw order: ground surfaces, then opaque ones, then transparent ones; ties
  /// keep the order in which the pairs were first seen.
  std::span<const RenderBatch> batches() const { return batchList; }
  /// The renderers of every batch, batch after batch (firstInstance indexes this).
  std::span<const MeshRenderer* const> renderers() const { return ordered; }
  /// World matrices parallel to renderers() (presented runs only).
  std::span<const glm::mat4> matrices() const { return matrixList; }
  std::span<const ShadowBlob> shadows() const { return shadowList; }
  std::span<const ParticleBatch> particleBatches() const { return particleBatchList; }
  /// Particle instances parallel to the particle batches (presented runs only).
  std::span<const ParticleInstance> particles() const { return particleList; }
  /// The batch that draws renderer this frame, or nullptr when it is not drawn.
  const RenderBatch* BatchOf(const MeshRenderer& renderer) const;

  /// Where a material's batches go in the draw order: 0 ground, 1 opaque, 2 blended.
  static int DrawRank(const Material& material);

  /// Stand-ins for renderers and effects without a material: plain white lit, plain particles.
  static const Material& DefaultMaterial();
  static const Material& DefaultParticleMaterial();

 private:
  struct Pair {
    const Mesh* mesh;
    const Material* material;
    std::uint32_t count, cursor;
    /// DrawRank of the material this frame; -1 when nobody draws the pair.
    int rank;
    /// Index among the pairs still drawn this frame, which is where the pair stands next frame.
    std::uint32_t kept;
  };
  static constexpr int DrawRanks = 3;
  struct ParticlePair {
    const Material* material;
    std::uint32_t count, cursor;
  };

  /// What decides a renderer's detail: the main camera's eye and view direction, and how many
  /// screen pixels one world unit covers at distance 1. Without a camera everything is detailed.
  struct DetailView {
    glm::vec3 eye{0}, forward{0, 0, 1};
    float pixelsPerUnit = 0;
    bool seen = false;
    static DetailView Of(const Camera* camera);
    /// A round shape placed by world is small enough on screen for its low-detail stand-in.
    bool Small(const glm::mat4& world) const;
  };

  void BuildMeshes(bool withGeometry);
  void BuildParticles(bool withGeometry);
  /// The index of the pair of mesh and material, added at the end when new.
  std::uint32_t FindPair(const Mesh* mesh, const Material* material);
  /// The blob under a shadow caster drawing mesh at world.
  void AddShadow(const Mesh& mesh, const glm::mat4& world);

  std::vector<Pair> pairs;
  /// Each live entry's pair (UINT32_MAX: not drawn); between builds, its index once the unused
  /// pairs are dropped.
  std::vector<std::uint32_t> pairOfRenderer;
  std::vector<RenderBatch> batchList;
  std::vector<const MeshRenderer*> ordered;
  std::vector<glm::mat4> matrixList;
  /// World matrices in the live list's order, before they are placed batch by batch.
  std::vector<glm::mat4> liveMatrices;
  std::vector<ShadowBlob> shadowList;
  std::vector<ParticlePair> particlePairs;
  std::vector<ParticleBatch> particleBatchList;
  std::vector<ParticleInstance> particleList;
};

}  // namespace engine
