/*
 * Names the limbs and mixes poses limb by limb; both operations return a new pose, so layers can
 * be chained.
 */
#include "platform/anim/RigPose.h"

namespace engine {

const char* LimbName(Limb limb) {
  static constexpr const char* names[LimbCount] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
  return names[static_cast<int>(limb)];
}

RigPose RigPose::BlendedTo(const RigPose& other, float weight) const {
  RigPose out;
  // Angles blend as plain numbers, without wrapping: halfway from 170 to -170 is 0, not 180.
  for (int i = 0; i < LimbCount; ++i) out.angles[i] = angles[i] + (other.angles[i] - angles[i]) * weight;
  out.bodyOffset = bodyOffset + (other.bodyOffset - bodyOffset) * weight;
  return out;
}

RigPose RigPose::PlusScaled(const RigPose& other, float weight) const {
  RigPose out;
  for (int i = 0; i < LimbCount; ++i) out.angles[i] = angles[i] + other.angles[i] * weight;
  out.bodyOffset = bodyOffset + other.bodyOffset * weight;
  return out;
}

}  // namespace engine
