/*
 * Carries one enemy level's tuning as a data asset, with Describe binding each value to its
 * content key.
 */
#pragma once
// One enemy level's values.
#include "platform/assets/Content.h"

namespace Data::Enemy {

class EnemyData : public engine::DataAsset {
 public:
  float Health = 0;
  float AttackDistance = 0;
  float AttackReloadTimeOffset = 0;
  float AttackReloadTime = 0;
  float AttackDamage = 0;
  float AttackAnimDelay = 0;
  /// Animator integers "IdleType" and "AttackType".
  int AnimationIdle = 0;
  int AnimationAttack = 0;

  // A new member needs its own pair here, otherwise content cannot set it. The keys are spelled
  // like the members but are separate strings, so renaming a member leaves existing content valid.
  void Describe(engine::Fields& f) override {
    f("Health", Health)("AttackDistance", AttackDistance)("AttackReloadTimeOffset", AttackReloadTimeOffset)(
        "AttackReloadTime", AttackReloadTime)("AttackDamage", AttackDamage)("AttackAnimDelay", AttackAnimDelay)(
        "AnimationIdle", AnimationIdle)("AnimationAttack", AnimationAttack);
  }
};

}  // namespace Data::Enemy
