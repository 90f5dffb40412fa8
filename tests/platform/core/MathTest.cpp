// Facing a direction: ordinary directions, directions along up, and the zero and near-zero
// directions that must keep the facing the caller has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/Math.h"

namespace {

TEST(MathTest, LookRotationFacesTheDirectionOrKeepsTheFallback) {
  const glm::quat facing = engine::EulerDegrees({0, 135, 0});
  const glm::vec3 up{0, 1, 0};
  struct Case {
    const char* name;
    glm::vec3 direction;
    bool keepsFallback;
  };
  const std::vector<Case> cases = {
      {"zero", {0, 0, 0}, true},
      {"near zero", {1e-7f, 0, -1e-7f}, true},
      {"along x", {3, 0, 0}, false},
      {"along the ground at an angle", {-1, 0, 2}, false},
      {"tilted up", {0, 1, 1}, false},
      {"straight up", {0, 2, 0}, false},
      {"straight down", {0, -1, 0}, false},
      {"a hair off up", {1e-6f, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::quat q = engine::LookRotation(c.direction, up, facing);
    for (int i = 0; i < 4; ++i) ASSERT_FALSE(std::isnan(q[i]));
    EXPECT_NEAR(glm::length(q), 1, 1e-5f);
    if (c.keepsFallback) {
      EXPECT_EQ(q, facing);
      continue;
    }
    const glm::vec3 forward = q * glm::vec3(0, 0, 1), expected = glm::normalize(c.direction);
    EXPECT_NEAR(glm::distance(forward, expected), 0, 1e-4f);
    // Up stays up as far as the direction allows: the right side is level.
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0, 1e-4f);
  }
}

bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The quaternion product and the Euler rotation are worked out four components at a time; they
// must give what glm's own product gives, bit for bit: zeros of either sign (which show in
// later products and matrices), infinities, tiny and huge values, and angles of many turns.
TEST(MathTest, ProductAndEulerRotationMatchGlmsOwnBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> special = {0.0f, -0.0f, 1, -1, 0.5f, 1e-30f, -1e-30f, 3e38f, -3e38f, inf, -inf};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-2, 2), degrees(-720, 720);
  auto component = [&](bool anySpecial) {
    return anySpecial && random() % 3 == 0 ? special[random() % special.size()] : unit(random);
  };
  int productMisses = 0, eulerMisses = 0;
  for (int i = 0; i < 20000; ++i) {
    const bool anySpecial = i % 2 == 0;
    const glm::quat a(component(anySpecial), component(anySpecial), component(anySpecial), component(anySpecial));
    const glm::quat b(component(anySpecial), component(anySpecial), component(anySpecial), component(anySpecial));
    if (!SameBits(engine::Product(a, b), a * b) && ++productMisses <= 3)
      ADD_FAILURE() << "product of " << a.w << " " << a.x << " " << a.y << " " << a.z << " and " << b.w << " " << b.x << " "
                    << b.y << " " << b.z;
    // Every other angle exactly zero, of either sign, or a whole quarter turn, as poses hold them.
    auto angle = [&]() {
      switch (random() % 4) {
        case 0:
          return random() % 2 ? 0.0f : -0.0f;
        case 1:
          return 90.0f * static_cast<float>(static_cast<int>(random() % 9) - 4);
        default:
          return degrees(random);
      }
    };
    const glm::vec3 d(angle(), angle(), angle());
    const glm::vec3 r = glm::radians(d);
    const glm::quat want = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    if (!SameBits(engine::EulerDegrees(d), want) && ++eulerMisses <= 3)
      ADD_FAILURE() << "Euler rotation of " << d.x << " " << d.y << " " << d.z;
  }
  EXPECT_EQ(productMisses, 0);
  EXPECT_EQ(eulerMisses, 0);
}

}  // namespace
