#pragma once
// The zombie: a melee character that belongs to one enemy unit. Its unit gives it a level, which
// picks its model (level 1 the first, level 0 too) and its fighting values (indexed by the level
// itself). It wanders around its post until it spots an opponent; when it dies it leaves its unit.
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterHolder.h"
#include "game/flow/data/EnemyData.h"

namespace game {

class EnemyUnit;

class Enemy : public Character {
 public:
  std::vector<CharacterHolder*> characterHolders;
  std::vector<const Data::Enemy::EnemyData*> enemyDatas;
  EnemyUnit* attachedUnit = nullptr;
  /// The centre of its wandering: where it stood before its first frame.
  glm::vec3 spawnPoint{0};
  int level = 0;

  /// First frame: the spawn point is here; status Idle.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// Write-only: the unit the enemy belongs to.
  void AttachedUnit(EnemyUnit* unit) { attachedUnit = unit; }
  /// Chooses model and values for toLevel and switches the enemy on.
  void SetLevel(int toLevel);

 protected:
  void OnCreate() override;
  void OnEmptyTargets() override;
  void OnAttack(Character* character) override;
  void OnAfterAttackDelay(Character* character) override;
  void OnDamage() override;
  void OnDeath() override;
  void AfterDeathAnim() override;
  void OnChangeStatus(Status status) override;

 private:
  static int ClampInt(int value, int min, int max);
};

}  // namespace game
