#pragma once
// Process-wide physics settings and queries: which layers touch, and ray casts.
//
// The layer matrix says for each pair of layers (0-31) whether their colliders touch: solid
// contacts and trigger overlaps alike. It is static state that outlives scene loads; a new engine
// starts with every pair touching, and a scene that names an authored matrix puts it in force
// when it loads (see PhysicsLayers). A pair of colliders whose layers stop touching is dropped
// without an exit call (and bodies stop pushing each other at once); one whose layers start
// touching again reports its enter at the next physics step.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

namespace engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

class Physics {
 public:
  static constexpr int LayerCount = 32;
  static constexpr std::uint32_t AllLayers = 0xffffffffu;
  /// Gravity of the simulation, in units per second squared.
  static constexpr glm::vec3 Gravity{0, -9.81f, 0};

  /// Makes colliders on layers a and b ignore each other (or touch again when ignore is false).
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Every layer touches every layer again.
  static void ResetLayerCollisions();
  /// The layers that layer touches, one bit per layer.
  static std::uint32_t LayerCollisionMask(int layer);

  /// The nearest solid collider on a layer in layerMask hit by the ray from origin along direction
  /// within maxDistance. Triggers are not hit. The ray sees the world as of the last physics
  /// step. False, and hit untouched, when nothing is hit or no physics world runs.
  static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = AllLayers);
};

}  // namespace engine
