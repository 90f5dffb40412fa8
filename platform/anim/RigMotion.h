#pragma once
// The procedural motion of a limb rig, driven by animator parameters:
//
//   "Speed" (float)      walk cycle: the pace follows |Speed|, a negative Speed walks backwards
//                        (the cycle runs in reverse); standing still blends to the idle pose.
//   "IdleType" (int)     idle variant: 0 relaxed, 1 guard (fists up), 2 reach (arms forward).
//   "Idle" (trigger)     back to idle: ends an attack in progress and restarts the idle motion.
//   "AttackType" (int)   attack variant taken when "Attack" fires: 0 punch, 1 two-handed swing,
//                        2 claw.
//   "Attack" (trigger)   plays the attack variant once: wind-up, strike, return.
//   "Damage" (trigger)   a short flinch added on top of whatever else plays.
//   "AimType" (int)      holding pose of the arms: 0 none, 1 one-handed, 2 two-handed.
//
// Triggers are consumed when the motion advances. Unknown variant numbers use variant 0.
#include "platform/anim/RigPose.h"

namespace engine {

class AnimatorParameters;

enum class AttackVariant { Punch, Swing, Claw };

class RigMotion {
 public:
  /// Distance covered by one step; the cycle (two steps) runs faster as Speed rises.
  float strideLength = 0.8f;
  /// Leg swing at full walk, degrees either side.
  float walkSwing = 35;

  /// Advances by dt seconds (already scaled by the animator's speed) and computes the pose.
  const RigPose& Advance(AnimatorParameters& parameters, float dt);
  const RigPose& pose() const { return current; }

  /// Radians; increases while walking forwards, decreases while walking backwards.
  float walkPhase() const { return phase; }
  /// 0 standing, 1 full walk.
  float walkWeight() const { return walkBlend; }
  bool attacking() const { return attackTime >= 0; }
  AttackVariant attackVariant() const { return attackKind; }
  /// 0..1 through the attack in progress, or -1 when none plays.
  float attackProgress() const { return attacking() ? attackTime / AttackDuration(attackKind) : -1; }
  bool flinching() const { return flinchTime >= 0; }

  /// Seconds one attack of the variant takes; the strike pose is held from 30 % to 50 % of it.
  static float AttackDuration(AttackVariant variant);
  static constexpr float FlinchDuration = 0.35f;
  /// The strike pose of each attack variant, the flinch at its peak, and the holding poses.
  static RigPose StrikePose(AttackVariant variant);
  static RigPose FlinchPose();
  static RigPose IdlePose(int idleType, float idleTime);
  static RigPose AimPose(int aimType);

 private:
  RigPose WalkPose() const;

  RigPose current;
  float phase = 0, walkBlend = 0, idleTime = 0, aimBlend = 0;
  int aimKind = 0;
  float attackTime = -1, flinchTime = -1;
  AttackVariant attackKind = AttackVariant::Punch;
};

}  // namespace engine
