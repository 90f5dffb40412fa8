#pragma once
// A shooter's gun: every gun model of the game (one GunHolder each, selected by gun index), the
// pose blends between rest, aim and recoil, and the shot: muzzle flash, gun sound and a visual
// bullet from the pool, returning the bullet's flight time. The pose points sit under the same
// parent as the models; a pose takes their local position and world rotation.
#include <vector>

#include "game/characters/GunHolder.h"
#include "game/characters/TableIndex.h"
#include "game/flow/data/GunData.h"
#include "platform/core/Component.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class Gun : public engine::Component {
 public:
  /// Seconds of the pose blend, and of the recoil's two legs.
  static constexpr float poseTime = 0.25f;
  static constexpr float recoilTime = 0.05f;
  static constexpr float recoilReturnTime = 0.2f;

  engine::Transform* IdlePoint = nullptr;
  engine::Transform* AimPoint = nullptr;
  engine::Transform* FirePoint = nullptr;
  engine::ParticleEffect* shotParticleSystem = nullptr;
  std::vector<GunHolder*> GunHolders;

  /// Whether a finished shot returns to rest (true) or to the aim pose.
  bool idle = false;
  int gunIndex = 0;
  int bulletIndex = 0;
  engine::Transform* gunTR = nullptr;
  engine::Transform* bulletPoint = nullptr;
  engine::RoutineHandle AnimCor;

  void Describe(engine::Fields& f) override;

  /// Selects and shows model toGunIndex, then eases to rest.
  void SetGun(int toGunIndex);
  /// Hides every model.
  void HideGun();
  /// Eases to the rest pose.
  void Idle();
  /// Eases to the aim pose.
  void Aim();
  /// Shoots level at enemyPosition from the muzzle; returns the bullet's flight time in seconds.
  float Fire(glm::vec3 enemyPosition);

  /// Where the hands hold the selected model.
  engine::Transform* LeftHandTR() const;
  engine::Transform* RightHandTR() const;
  /// Write-only: the bullet kind of the current gun level.
  void BulletIndex(Data::Gun::GunData::GunBulletType bulletType) { bulletIndex = static_cast<int>(bulletType); }

 private:
  engine::Routine Anim(engine::Transform* targetTR);
  engine::Routine Blend(engine::Transform* targetTR, float time);
  engine::Routine FireAnim();
  void StartAnim(engine::Transform* targetTR);
  GunHolder* Selected() const;

  TableIndex tableIndex;
};

}  // namespace game
