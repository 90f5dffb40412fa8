#pragma once
// A small seeded stream of numbers, directions and turns for the physics tests' random tables:
// the same seed gives the same table on every machine.
#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace test {

class SeededDraw {
 public:
  explicit SeededDraw(std::uint32_t seed) : state(seed) {}
  /// A number from low up to high.
  float Uniform(float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  /// A whole number from 0 up to n - 1.
  int Below(int n) { return static_cast<int>(Uniform(0, static_cast<float>(n))) % n; }
  /// A direction, every one as likely.
  btVector3 Direction() {
    for (;;) {
      btVector3 v(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
      if (v.length2() > 0.01f && v.length2() <= 1) return v.normalized();
    }
  }
  btQuaternion Rotation() { return btQuaternion(Direction(), Uniform(0, SIMD_2_PI)); }

 private:
  std::uint32_t state;
};

}  // namespace test
