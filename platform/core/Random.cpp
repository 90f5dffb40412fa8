#include "platform/core/Random.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
std::uint64_t state = 0x9E3779B97F4A7C15ull;

std::uint64_t Next() {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) { state = seed; }

float Random::value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * value();
  return v > max ? max : v;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

glm::vec2 Random::InsideUnitCircle() {
  float angle = value() * 2 * std::numbers::pi_v<float>;
  float radius = std::sqrt(value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace engine
