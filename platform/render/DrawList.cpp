#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace engine {

namespace {

// How high above the ground a shadow still shows, and how dark it is at ground level.
constexpr float ShadowFadeHeight = 4;
constexpr float ShadowOpacity = 0.55f;
// A blob a little wider than the footprint reads as contact, not as a hole.
constexpr float ShadowSpread = 1.6f;
// Below this radius on screen (pixels) a round shape's low-detail stand-in shows no facets: its
// twelve sides stray from the circle by 3.4 % of the radius, under a pixel.
constexpr float LowDetailPixels = 24;

}  // namespace

DrawList::DetailView DrawList::DetailView::Of(const Camera* camera) {
  if (!camera) return {};
  const float halfHeight = 0.5f * static_cast<float>(Screen::height());
  const float pixelsPerUnit = halfHeight / std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  return {camera->transform().position(), camera->transform().forward(), pixelsPerUnit, true};
}

bool DrawList::DetailView::Small(const glm::mat4& world) const {
  if (!seen) return false;
  const float depth = glm::dot(glm::vec3(world[3]) - eye, forward);
  if (depth <= 0) return true;
  // The round shapes turn about their y axis with a radius of half their x and z scale; compared
  // squared, radius * pixelsPerUnit / depth < LowDetailPixels.
  const float squaredScale =
      std::max(glm::dot(glm::vec3(world[0]), glm::vec3(world[0])), glm::dot(glm::vec3(world[2]), glm::vec3(world[2])));
  const float limit = LowDetailPixels * depth / pixelsPerUnit;
  return 0.25f * squaredScale < limit * limit;
}

// Ground first (the floor is under everything), then opaque surfaces, then blended ones.
int DrawList::DrawRank(const Material& material) {
  if (material.transparent()) return 2;
  return material.shader() == Shader::Ground ? 0 : 1;
}

const Material& DrawList::DefaultMaterial() {
  static const Material material("Default", Shader::Lit, glm::vec4(1));
  return material;
}

const Material& DrawList::DefaultParticleMaterial() {
  static const Material material("DefaultParticle", Shader::Particle, glm::vec4(1));
  return material;
}

void DrawList::Build(bool withGeometry) {
  BuildMeshes(withGeometry);
  BuildParticles(withGeometry);
}

std::uint32_t DrawList::FindPair(const Mesh* mesh, const Material* material) {
  auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.mesh == mesh && p.material == material; });
  if (it != pairs.end()) return static_cast<std::uint32_t>(it - pairs.begin());
  pairs.push_back({mesh, material, 0, 0, -1, 0});
  return static_cast<std::uint32_t>(pairs.size() - 1);
}

void DrawList::BuildMeshes(bool withGeometry) {
  const std::vector<LiveRenderer>& live = MeshRenderer::LiveEntries();
  // Room for the most a frame can hold, so that a pair, a batch or a shadow never seen before
  // takes nothing from the heap: the pairs kept from the last frame (one per renderer drawn then
  // at most) and one new pair per renderer now.
  const size_t room = live.capacity();
  pairs.reserve(2 * room);
  batchList.reserve(2 * room);
  shadowList.reserve(room);
  pairOfRenderer.reserve(room);
  for (Pair& p : pairs) p.count = 0;
  // Each live entry's pair of the last build is where its search starts; entries new since then
  // have none.
  pairOfRenderer.resize(live.size(), UINT32_MAX);
  liveMatrices.resize(withGeometry ? live.size() : 0);
  // The tree holds still while the list is built: one pass of world matrices serves it all.
  const std::uint64_t pass = withGeometry ? Transform::NewPass() : 0;
  shadowList.clear();
  const DetailView view = withGeometry ? DetailView::Of(Camera::main()) : DetailView{};
  // One pass reads the dense live entries and each renderer's transform, which lie scattered over
  // the heap: the transforms a few entries ahead, and their parents, are fetched while this one is
  // worked out. A renderer's own transform is only read (most are leaves, asked once), and so is
  // a parent it is the only child of (a limb under its mesh); the other ancestors' matrices are
  // kept for the pass, mostly made by an earlier sibling already. The placing pass below reads
  // only the dense lists this one fills.
  constexpr size_t FetchAhead = 8;
  for (size_t i = 0; i < live.size(); ++i) {
    if (withGeometry && i + 2 * FetchAhead < live.size()) live[i + 2 * FetchAhead].transform->PrefetchLocal();
    if (withGeometry && i + FetchAhead < live.size())
      if (const Transform* parent = live[i + FetchAhead].transform->parent()) parent->PrefetchLocal();
    const LiveRenderer& r = live[i];
    if (!r.mesh) {
      pairOfRenderer[i] = UINT32_MAX;
      continue;
    }
    const Mesh* mesh = r.mesh;
    if (withGeometry) {
      const glm::mat4& world = liveMatrices[i] = r.transform->WorldMatrixOnceIn(pass);
      if (mesh->lowDetail() && view.Small(world)) mesh = mesh->lowDetail();
      if (r.castsShadow) AddShadow(*r.mesh, world);
    }
    const Material* material = r.material ? r.material : &DefaultMaterial();
    std::uint32_t pair = pairOfRenderer[i];
    if (pair >= pairs.size() || pairs[pair].mesh != mesh || pairs[pair].material != material) pair = FindPair(mesh, material);
    pairOfRenderer[i] = pair;
    ++pairs[pair].count;
  }

  // Pairs nobody draws any more are dropped at the end; the rest are ordered for drawing without
  // a sort: rank by rank, each rank's pairs in the order they were first seen. The ranks are read
  // again each frame (a material's colour may turn it blended).
  std::uint32_t kept = 0;
  for (Pair& p : pairs) {
    p.rank = p.count > 0 ? DrawRank(*p.material) : -1;
    if (p.count > 0) p.kept = kept++;
  }
  batchList.clear();
  std::uint32_t next = 0;
  for (int rank = 0; rank < DrawRanks; ++rank)
    for (Pair& p : pairs) {
      if (p.rank != rank) continue;
      p.cursor = next;
      batchList.push_back({p.mesh, p.material, next, p.count});
      next += p.count;
    }

  ordered.resize(next);
  matrixList.resize(withGeometry ? next : 0);
  for (size_t i = 0; i < live.size(); ++i) {
    if (pairOfRenderer[i] == UINT32_MAX) continue;
    Pair& p = pairs[pairOfRenderer[i]];
    std::uint32_t slot = p.cursor++;
    ordered[slot] = live[i].renderer;
    if (withGeometry) matrixList[slot] = liveMatrices[i];
    // Where the pair will stand once the unused ones are dropped: the next build's first guess.
    pairOfRenderer[i] = p.kept;
  }

  // Drop unused pairs last, once nothing indexes them this frame.
  std::erase_if(pairs, [](const Pair& p) { return p.count == 0; });
}

const RenderBatch* DrawList::BatchOf(const MeshRenderer& renderer) const {
  for (const RenderBatch& b : batchList)
    for (std::uint32_t i = 0; i < b.instanceCount; ++i)
      if (ordered[b.firstInstance + i] == &renderer) return &b;
  return nullptr;
}

void DrawList::AddShadow(const Mesh& mesh, const glm::mat4& world) {
  const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
  const glm::vec3 centre = glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1));
  const glm::vec3 half = (hi - lo) * 0.5f;
  const float sx = glm::length(glm::vec3(world[0])), sy = glm::length(glm::vec3(world[1]));
  const float sz = glm::length(glm::vec3(world[2]));
  const float radius = std::max(half.x * sx, half.z * sz) * ShadowSpread;
  const float height = std::max(0.0f, centre.y - half.y * sy);
  const float opacity = ShadowOpacity * Clamp01(1 - height / ShadowFadeHeight);
  if (opacity <= 0 || radius <= 0) return;
  shadowList.push_back({{centre.x, centre.z, radius, opacity}});
}

void DrawList::BuildParticles(bool withGeometry) {
  const auto& live = ParticleEffect::Live();
  // No more materials than effects: room for as many as the live list holds, so a material
  // showing again after a while takes nothing from the heap.
  particlePairs.reserve(live.capacity());
  particleBatchList.reserve(live.capacity());
  for (ParticlePair& p : particlePairs) p.count = 0;
  auto pairFor = [&](const Material* material) -> ParticlePair& {
    for (ParticlePair& p : particlePairs)
      if (p.material == material) return p;
    particlePairs.push_back({material, 0, 0});
    return particlePairs.back();
  };
  // Effects on a screen-space canvas are drawn with its UI (UIGeometry).
  for (const ParticleEffect* e : live)
    if (e->particleCount() > 0 && !e->screenCanvas())
      pairFor(e->material ? e->material : &DefaultParticleMaterial()).count += e->particleCount();

  particleBatchList.clear();
  std::uint32_t next = 0;
  for (ParticlePair& p : particlePairs) {
    if (p.count == 0) continue;
    p.cursor = next;
    particleBatchList.push_back({p.material, next, p.count});
    next += p.count;
  }
  if (withGeometry && next > particleList.capacity()) {
    // Grow once to what every live effect can hold, rather than at each new peak of a fight.
    size_t most = 0;
    for (const ParticleEffect* e : live) most += static_cast<size_t>(std::max(e->maxParticles, 0));
    particleList.reserve(std::max<size_t>(most, next));
  }
  particleList.resize(withGeometry ? next : 0);
  if (withGeometry)
    for (const ParticleEffect* e : live) {
      if (e->particleCount() == 0 || e->screenCanvas()) continue;
      ParticlePair& pair = pairFor(e->material ? e->material : &DefaultParticleMaterial());
      const glm::vec4 tint = pair.material->color();
      for (const ParticleEffect::Particle& p : e->particles())
        particleList[pair.cursor++] = {glm::vec4(p.position, e->SizeOf(p)), e->ColorOf(p) * tint};
    }
  std::erase_if(particlePairs, [](const ParticlePair& p) { return p.count == 0; });
}

}  // namespace engine
