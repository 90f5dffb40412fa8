#pragma once
// Math helpers on glm shared by the engine and the game. y is up; the ground is the x-z plane.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// Unit vector along v, or the zero vector when v is shorter than 0.00001.
glm::vec3 Normalized(glm::vec3 v);
glm::vec2 Normalized(glm::vec2 v);

/// Rotation whose forward (+z) points along direction, with up kept as up where possible (a
/// direction along up still gives a finite rotation facing it). A zero or near-zero direction
/// (shorter than 0.00001) has no facing of its own and gives fallback: pass the current rotation
/// so that standing still keeps the facing.
glm::quat LookRotation(glm::vec3 direction, glm::vec3 up, glm::quat fallback);

/// Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
glm::quat Lerp(glm::quat a, glm::quat b, float t);

/// a × b, the same rotation as glm's product bit for bit, worked out four components at a time:
/// each component sums the same products in the same order (a product taken away is a negated
/// product added, the same sum in floating point).
inline glm::quat Product(const glm::quat& a, const glm::quat& b) {
  using Lanes = float __attribute__((vector_size(16)));
  const Lanes p{a.x, a.y, a.z, a.w}, q{b.x, b.y, b.z, b.w}, lastNegated{1, 1, 1, -1};
  const Lanes sum = __builtin_shufflevector(p, p, 3, 3, 3, 3) * q +
                    __builtin_shufflevector(p, p, 0, 1, 2, 0) * __builtin_shufflevector(q, q, 3, 3, 3, 0) * lastNegated +
                    __builtin_shufflevector(p, p, 1, 2, 0, 1) * __builtin_shufflevector(q, q, 2, 0, 1, 1) * lastNegated -
                    __builtin_shufflevector(p, p, 2, 0, 1, 2) * __builtin_shufflevector(q, q, 1, 2, 0, 2);
  return glm::quat(sum[3], sum[0], sum[1], sum[2]);
}

/// One of the three turns EulerDegrees is made of: degrees about axis (x, y or z).
inline glm::quat AxisTurn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

/// The rotation EulerDegrees gives for the angles of three turns (AxisTurn) about x, y and z.
inline glm::quat FromAxisTurns(const glm::quat& aboutX, const glm::quat& aboutY, const glm::quat& aboutZ) {
  return Product(Product(aboutY, aboutX), aboutZ);
}

/// Rotation from Euler angles in degrees, applied about z, then x, then y.
glm::quat EulerDegrees(glm::vec3 degrees);

/// The Euler angles in degrees (z, then x, then y order) of a rotation.
glm::vec3 ToEulerDegrees(glm::quat q);

/// v rotated by degrees about the vertical axis (positive turns +z towards +x).
glm::vec3 RotateAboutY(glm::vec3 v, float degrees);

/// Linear interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float t);

/// a × b for matrices whose last row is (0, 0, 0, 1), as every pose matrix is: the full
/// product's sums in the same order, without the terms that are zero.
inline glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
  glm::mat4 m;
  for (int i = 0; i < 3; ++i) m[i] = a[0] * b[i].x + a[1] * b[i].y + a[2] * b[i].z;
  m[3] = a[0] * b[3].x + a[1] * b[3].y + a[2] * b[3].z + a[3];
  return m;
}

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);

}  // namespace engine
