/*
 * Turns directions and Euler angles into rotations and back, and blends values between two ends.
 * Normalized gives exact zero for a tiny vector, which LookRotation relies on to detect a missing
 * direction. ToEulerDegrees undoes the turn order of EulerDegrees, so a change to one needs the
 * other changed too.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float MinLength = 0.00001f;
}

glm::vec3 Normalized(glm::vec3 v) {
  float len = glm::length(v);
  return len > MinLength ? v / len : glm::vec3(0);
}

glm::vec2 Normalized(glm::vec2 v) {
  float len = glm::length(v);
  return len > MinLength ? v / len : glm::vec2(0);
}

glm::quat LookRotation(glm::vec3 direction, glm::vec3 up, glm::quat fallback) {
  glm::vec3 forward = Normalized(direction);
  if (forward == glm::vec3(0)) return fallback;
  glm::vec3 right = glm::cross(up, forward);
  if (glm::length(right) < MinLength) {
    // Looking straight up or down: pick any right that is perpendicular.
    right = glm::cross(glm::vec3(0, 0, 1), forward);
    // Reached when forward lies along z as well, as when up is z too; x is then perpendicular.
    if (glm::length(right) < MinLength) right = glm::vec3(1, 0, 0);
  }
  right = glm::normalize(right);
  glm::vec3 trueUp = glm::cross(forward, right);
  glm::mat3 basis(right, trueUp, forward);
  return glm::normalize(glm::quat_cast(basis));
}

glm::quat Lerp(glm::quat a, glm::quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping one keeps the blend off the long way round.
  if (glm::dot(a, b) < 0) b = -b;
  glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

glm::quat EulerDegrees(glm::vec3 degrees) {
  return FromAxisTurns(AxisTurn(degrees.x, {1, 0, 0}), AxisTurn(degrees.y, {0, 1, 0}), AxisTurn(degrees.z, {0, 0, 1}));
}

glm::vec3 ToEulerDegrees(glm::quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m = Ry * Rx * Rz; m[2][1] (column 2, row 1) = -sin(x).
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin would give NaN.
  sx = Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // At x = ±90 the y and z turns share one axis, so y takes both: (90, 50, 20) comes back as
    // (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return glm::degrees(glm::vec3(x, y, z));
}

glm::vec3 RotateAboutY(glm::vec3 v, float degrees) {
  float r = glm::radians(degrees);
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * Clamp01(t); }

// If lo exceeds hi, hi wins.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace engine
