#pragma once
// One frame's pose of a procedural rig: an offset from the rest pose for every limb.
//
// Angles are Euler degrees applied after each limb's rest rotation (z, then x, then y, as
// EulerDegrees does). Limbs hang along their local -y from their joint, so a negative x angle
// swings a limb's far end forwards (+z) and a positive one backwards; the body and the head rise
// along +y, so for them a positive x angle leans forwards. The body also moves.
#include <array>
#include <glm/glm.hpp>

namespace engine {

enum class Limb { Body, Head, ArmL, ArmR, LegL, LegR };
constexpr int LimbCount = 6;

/// The object name a limb is found by below the animator ("Body", "Head", "ArmL", ...).
const char* LimbName(Limb limb);

struct RigPose {
  std::array<glm::vec3, LimbCount> angles{};
  /// Added to the body's rest local position.
  glm::vec3 bodyOffset{0};

  glm::vec3& operator[](Limb limb) { return angles[static_cast<int>(limb)]; }
  const glm::vec3& operator[](Limb limb) const { return angles[static_cast<int>(limb)]; }

  /// This pose moved towards other by weight (0: unchanged, 1: other).
  RigPose BlendedTo(const RigPose& other, float weight) const;
  /// This pose with other's offsets added, scaled by weight.
  RigPose PlusScaled(const RigPose& other, float weight) const;
};

}  // namespace engine
