/*
 * Computes the rig's pose for a frame as a stack of layers. Advance moves the clocks on and
 * consumes the triggers first, so an attack or flinch that fires is already part of the pose it
 * returns. It then mixes idle with walk, pulls the arms towards the holding pose, blends the
 * strike over that and adds the flinch on top. The attack and flinch clocks hold -1 while nothing
 * plays. The static pose methods depend on their arguments alone, while WalkPose reads the phase
 * that Advance keeps.
 */
#include "platform/anim/RigMotion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/anim/AnimatorParameters.h"
#include "platform/core/Math.h"

namespace engine {

namespace {
// Speed at which the walk has fully replaced the idle pose.
constexpr float FullWalkSpeed = 0.5f;
// Per second: how fast the holding pose of the arms eases in and out.
constexpr float AimRate = 6;

// Eases with zero slope at both ends, so the attack phases join without a jerk.
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}

// Wind-up to 30 %, strike held to 50 %, return by 100 %.
float AttackEnvelope(float t) {
  // At t = 0.15 the wind-up gives Smooth(0.5) = 0.5, and at t = 0.75 the return gives 1 - 0.5 =
  // 0.5.
  if (t < 0.3f) return Smooth(t / 0.3f);
  if (t < 0.5f) return 1;
  return 1 - Smooth((t - 0.5f) / 0.5f);
}

AttackVariant VariantOf(int attackType) {
  switch (attackType) {
    case 1:
      return AttackVariant::Swing;
    case 2:
      return AttackVariant::Claw;
    default:
      return AttackVariant::Punch;
  }
}
}  // namespace

float RigMotion::AttackDuration(AttackVariant variant) {
  switch (variant) {
    case AttackVariant::Swing:
      return 0.6f;
    case AttackVariant::Claw:
      return 0.5f;
    default:
      return 0.45f;
  }
}

RigPose RigMotion::StrikePose(AttackVariant variant) {
  RigPose p;
  switch (variant) {
    case AttackVariant::Punch:
      p[Limb::ArmR] = {-90, 0, 0};
      p[Limb::ArmL] = {-30, 0, 0};
      p[Limb::Body] = {5, -20, 0};
      break;
    case AttackVariant::Swing:
      p[Limb::ArmR] = {-80, 0, 20};
      p[Limb::ArmL] = {-80, 0, -20};
      p[Limb::Body] = {0, -50, 0};
      break;
    case AttackVariant::Claw:
      p[Limb::ArmR] = {-150, 0, 10};
      p[Limb::ArmL] = {-150, 0, -10};
      p[Limb::Body] = {15, 0, 0};
      p[Limb::Head] = {-10, 0, 0};
      break;
  }
  return p;
}

RigPose RigMotion::FlinchPose() {
  RigPose p;
  p[Limb::Body] = {-20, 0, 0};
  p[Limb::Head] = {-25, 0, 0};
  p[Limb::ArmL] = {15, 0, -15};
  p[Limb::ArmR] = {15, 0, 15};
  p.bodyOffset = {0, 0, -0.05f};
  return p;
}

RigPose RigMotion::IdlePose(int idleType, float idleTime) {
  RigPose p;
  float breath = std::sin(idleTime * 2.2f);
  p.bodyOffset.y = 0.01f * breath;
  p[Limb::Head] = {2 * breath, 0, 0};
  switch (idleType) {
    case 1:
      p[Limb::ArmL] = {-70, 0, 10};
      p[Limb::ArmR] = {-70, 0, -10};
      break;
    case 2:
      p[Limb::ArmL] = {-90 + 3 * breath, 0, 0};
      p[Limb::ArmR] = {-90 - 3 * breath, 0, 0};
      p[Limb::Body] = {8, 0, 0};
      break;
    default:
      p[Limb::ArmL] = {0, 0, -6 - 2 * breath};
      p[Limb::ArmR] = {0, 0, 6 + 2 * breath};
      break;
  }
  return p;
}

RigPose RigMotion::AimPose(int aimType) {
  RigPose p;
  // The all-zero pose tells Advance that no arm is held.
  if (aimType <= 0) return p;
  p[Limb::ArmR] = {-85, 0, 0};
  if (aimType >= 2) p[Limb::ArmL] = {-80, 0, 25};
  return p;
}

RigPose RigMotion::WalkPose() const {
  RigPose p;
  float s = std::sin(phase);
  // The left leg leads as the phase grows: forwards when walking forwards, backwards in reverse.
  p[Limb::LegL] = {-walkSwing * s, 0, 0};
  p[Limb::LegR] = {walkSwing * s, 0, 0};
  // Each arm swings against the leg on its own side, at 80 % of the leg's angle.
  p[Limb::ArmL] = {0.8f * walkSwing * s, 0, -6};
  p[Limb::ArmR] = {-0.8f * walkSwing * s, 0, 6};
  // The absolute value lifts the body twice per cycle, once for each step, with the low point
  // where the legs pass each other.
  p.bodyOffset.y = 0.04f * std::abs(std::sin(phase));
  p[Limb::Body] = {4, 0, 0};
  return p;
}

const RigPose& RigMotion::Advance(AnimatorParameters& parameters, float dt) {
  static const ParameterId SpeedId = AnimatorParameters::IdOf("Speed"), IdleId = AnimatorParameters::IdOf("Idle"),
                           IdleTypeId = AnimatorParameters::IdOf("IdleType"), AttackId = AnimatorParameters::IdOf("Attack"),
                           AttackTypeId = AnimatorParameters::IdOf("AttackType"), DamageId = AnimatorParameters::IdOf("Damage"),
                           AimTypeId = AnimatorParameters::IdOf("AimType");
  float speed = parameters.GetFloat(SpeedId);
  // One stride is half a cycle: at speed 1.6 and strideLength 0.8 the phase grows by 2 pi per
  // second. strideLength must not be zero.
  phase += speed / strideLength * glm::pi<float>() * dt;
  // Wrapping at whole turns leaves the sine unchanged and keeps the float small enough to stay
  // precise. The sign survives, so walking backwards can give a negative phase.
  phase = std::fmod(phase, glm::two_pi<float>() * 64);
  walkBlend = Clamp01(std::abs(speed) / FullWalkSpeed);
  idleTime += dt;

  // Handled before "Attack", so when both fire in one frame the new attack still starts.
  if (parameters.ConsumeTrigger(IdleId)) {
    attackTime = -1;
    idleTime = 0;
  }
  if (parameters.ConsumeTrigger(AttackId)) {
    // The type is read only when the trigger fires; changing it later does not alter the attack in
    // progress.
    attackKind = VariantOf(parameters.GetInteger(AttackTypeId));
    attackTime = 0;
  } else if (attackTime >= 0) {
    attackTime += dt;
    if (attackTime >= AttackDuration(attackKind)) attackTime = -1;
  }
  if (parameters.ConsumeTrigger(DamageId)) {
    flinchTime = 0;
  } else if (flinchTime >= 0) {
    flinchTime += dt;
    if (flinchTime >= FlinchDuration) flinchTime = -1;
  }

  int aimType = parameters.GetInteger(AimTypeId);
  // The last holding pose is remembered so that the arms can ease out of it after AimType returns
  // to 0. A full ease takes 1/6 second.
  if (aimType > 0) aimKind = aimType;
  aimBlend = Clamp01(aimBlend + (aimType > 0 ? AimRate : -AimRate) * dt);

  RigPose pose = IdlePose(parameters.GetInteger(IdleTypeId), idleTime).BlendedTo(WalkPose(), walkBlend);
  // The holding pose owns the arms over the walk and idle swing.
  RigPose aim = AimPose(aimKind);
  // A zero angle means the pose leaves that arm alone: one-handed aiming keeps the left arm's
  // swing.
  for (Limb arm : {Limb::ArmL, Limb::ArmR})
    if (aim[arm] != glm::vec3(0)) pose[arm] += (aim[arm] - pose[arm]) * aimBlend;
  if (attacking()) pose = pose.BlendedTo(StrikePose(attackKind), AttackEnvelope(attackProgress()));
  // The sine is 0 at both ends and 1 halfway, at 0.175 s, so the flinch fades in and out.
  if (flinching()) pose = pose.PlusScaled(FlinchPose(), std::sin(glm::pi<float>() * flinchTime / FlinchDuration));
  current = pose;
  return current;
}

}  // namespace engine
