#pragma once
// One gun level's combat values.
#include <array>
#include <utility>

#include "platform/assets/Content.h"

namespace Data::Gun {

class GunData : public engine::DataAsset {
 public:
  enum class GunBulletType : std::int32_t { Single = 0 };

  float AttackDistance = 0;
  /// Relative spread of the reload time: 0.2 means +-20 %.
  float AttackReloadTimeOffset = 0;
  float AttackReloadTime = 0;
  float AttackDamage = 0;
  float AttackAnimDelay = 0;
  /// Animator integers "IdleType", "AttackType" and "AimType".
  int AnimationIdle = 0;
  int AnimationAttack = 0;
  int AnimationAim = 0;
  GunBulletType BulletType = GunBulletType::Single;
  /// Damage per second, the input of DpsToDamage.
  float Dps = 0;

  /// Authoring aid: AttackDamage = AttackReloadTime x Dps. The running game never calls it.
  void DpsToDamage() { AttackDamage = AttackReloadTime * Dps; }

  void Describe(engine::Fields& f) override {
    f("AttackDistance", AttackDistance)("AttackReloadTimeOffset", AttackReloadTimeOffset)("AttackReloadTime", AttackReloadTime)(
        "AttackDamage", AttackDamage)("AttackAnimDelay", AttackAnimDelay)("AnimationIdle", AnimationIdle)(
        "AnimationAttack", AnimationAttack)("AnimationAim", AnimationAim)("BulletType", BulletType)("Dps", Dps);
  }
};

inline std::array<std::pair<GunData::GunBulletType, const char*>, 1> EnumNames(GunData::GunBulletType) {
  return {{{GunData::GunBulletType::Single, "Single"}}};
}

}  // namespace Data::Gun
