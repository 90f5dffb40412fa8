#pragma once
// An allied fighter made by a lab. Its friend level picks its model and health; its gun level its
// weapon and fighting values: bare hands (0), a bat (1) or a gun (2 and above, gun index = gun
// level - 2). Friends are pooled: a dead friend goes back to the pool and is set up afresh.
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterCaps.h"
#include "game/characters/CharacterHolder.h"
#include "game/characters/Gun.h"
#include "game/characters/IKHands.h"
#include "game/flow/data/FriendData.h"
#include "game/flow/data/GunData.h"

namespace game {

class Friend : public Character {
 public:
  /// Friend level 3 hits this hard and this often, whatever its gun data says.
  static constexpr int powerLevel = 3;
  static constexpr float powerDamage = 100;
  static constexpr float powerReloadTime = 1.5f;
  /// Every shooter's health, whatever its friend level.
  static constexpr float shooterHealth = 5;

  std::vector<CharacterHolder*> characterHolders;
  std::vector<const Data::Gun::GunData*> gunsData;
  std::vector<const Data::Friend::FriendData*> friendsData;
  Gun* gun = nullptr;
  CharacterCaps* Caps = nullptr;
  engine::SceneObject* batObject = nullptr;
  game::IKHands* iKHands = nullptr;
  bool isShooter = false;
  int gunLevel = -1;
  int friendLevel = -1;

  void Describe(engine::Fields& f) override;

  /// Both set-ups, then switched on and Idle.
  void SetupFriend(int toFriendLevel, int toGunLevel);

 protected:
  void OnCreate() override;
  void OnEmptyTargets() override;
  /// A shooter's hit lands when its bullet arrives, a melee hit after attackAnimDelay.
  void AttackCharacter(Character* character) override;
  void OnAttack(Character* character) override;
  void OnAfterAttackDelay(Character* character) override;
  void OnDamage() override;
  void OnDeath() override;
  void AfterDeathAnim() override;
  void OnChangeStatus(Status status) override;

 private:
  void SetFriendLevel(int toLevel);
  void SetGunLevel(int toLevel);
};

}  // namespace game
