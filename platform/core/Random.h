#pragma once
// The one engine-wide random generator. Seedable so that headless runs repeat exactly.
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  /// Uniform integer in [min, max): max excluded, as integer ranges conventionally are.
  static int Range(int min, int max);
  /// Uniform float in [0, 1].
  static float value();
  /// Uniform point inside the unit circle.
  static glm::vec2 InsideUnitCircle();
};

}  // namespace engine
