#pragma once
// A crowd of characters in plain Bullet, with the least code that still finds the trigger enters
// and exits the engine finds: each character is a capsule body driven by its velocity and a
// trigger sphere moved onto it before every step. bench_physics measures the engine's components
// against it; nothing in the game uses it.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class BulletBaseline {
 public:
  struct Crowd {
    /// Feet positions.
    std::vector<glm::vec3> positions;
    float capsuleRadius = 0.5f, capsuleHeight = 2, triggerRadius = 5;
    /// The velocity of character i at physics tick t (counted from 1).
    glm::vec3 (*velocity)(int character, int tick) = nullptr;
  };

  explicit BulletBaseline(Crowd crowd);
  ~BulletBaseline();
  BulletBaseline(const BulletBaseline&) = delete;
  BulletBaseline& operator=(const BulletBaseline&) = delete;

  /// One physics tick: velocities set, the step, the trigger pairs diffed with the last tick's.
  void Step(float fixedDeltaTime);
  /// Enter and exit calls so far, counting one call for each side of a pair as the engine does.
  long long enterCalls() const { return enters; }
  long long exitCalls() const { return exits; }
  /// Trigger pairs touching after the last tick.
  int pairCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
  long long enters = 0, exits = 0;
};

}  // namespace engine
