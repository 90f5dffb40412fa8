#pragma once
// A crowd for measuring the physics: walkers (upright capsule bodies with frozen rotation, no
// friction and no gravity, driven by setting their velocity every physics tick) carrying trigger
// spheres on objects below them, fallen rag-dolls (limb bodies joined to their first limb, lying
// at rest on the ground), and the ground, a static box whose top is at y = 0. Build puts it in a
// scene as components; BulletBaseline builds the same crowd in plain Bullet. Both count the
// trigger calls the same way: one call for each side of a pair.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class Scene;

class PhysicsCrowd {
 public:
  struct Trigger {
    int layer = 0;
    float radius = 1;
    /// The sphere's centre above the walker's feet.
    glm::vec3 centre{0};
  };
  struct Walker {
    glm::vec3 feet{0};
    int layer = 0;
    float drag = 0;
    /// Each on an object of its own below the walker.
    std::vector<Trigger> triggers;
  };
  /// One limb of a rag-doll: a capsule along its object's y (a sphere when height is 0) on an
  /// object at position in the rag-doll's frame, joined to the rag-doll's first limb by a ball
  /// joint at its object's origin (except the first limb itself).
  struct Limb {
    glm::vec3 position{0};
    float radius = 0.1f, height = 0;
    glm::vec3 centre{0};
    float mass = 1;
    float swingLimit = 45, twistLimit = 20;
  };
  struct Description {
    std::vector<Walker> walkers;
    float capsuleRadius = 0.5f, capsuleHeight = 2;
    /// The capsule's centre above the feet.
    glm::vec3 capsuleCentre{0, 1, 0};
    /// The rag-dolls' limbs, first the one the others hang on; all on limbLayer.
    std::vector<Limb> limbs;
    int limbLayer = 0;
    float limbDrag = 0;
    /// Where each rag-doll lies, all turned by fallenRotation.
    std::vector<glm::vec3> fallen;
    glm::quat fallenRotation{1, 0, 0, 0};
    /// The ground's top face: centre and side.
    glm::vec3 groundCentre{0};
    float groundSide = 100;
    /// The velocity of walker i at physics tick t (counted from 1).
    glm::vec3 (*velocity)(int walker, int tick) = nullptr;
  };

  explicit PhysicsCrowd(Description description) : description(std::move(description)) {}

  /// Makes the crowd's objects in scene; the crowd must outlive them. Each collider's object
  /// counts its trigger calls in enters and exits.
  void Build(Scene& scene);

  const Description description;
  /// Trigger calls so far, one for each side of a pair, and physics ticks.
  long long enters = 0, exits = 0;
  int tick = 0;
};

}  // namespace engine
