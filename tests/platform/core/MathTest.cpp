// Facing a direction: ordinary directions, directions along up, and the zero and near-zero
// directions that must keep the facing the caller has.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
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

}  // namespace
