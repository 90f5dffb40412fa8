#pragma once
// One group of zombies of a stage. The unit keeps its authored enemies twice: StartEnemies, fixed
// at creation, whose indices are the enemy numbers of the kill record, and Enemies, the live ones,
// which shrinks as they die. Emptying Enemies tells the owning field once.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class Enemy;
class EnemyField;

class EnemyUnit : public engine::Component {
 public:
  /// The live enemies, authored in child order; shrinks as enemies die.
  std::vector<Enemy*> Enemies;
  /// Enemies as authored, taken at creation: an enemy's index here is its number in the kill record.
  std::vector<Enemy*> StartEnemies;
  /// The owning field, set when the field starts.
  EnemyField* AttachedField = nullptr;
  /// Level given to every enemy of the unit, authored from 0 to 4.
  int EnemiesLevel = 1;

  /// Creation: copies Enemies into StartEnemies.
  void Awake() override;
  /// First frame: every enemy still alive joins the unit, takes EnemiesLevel and wanders around
  /// where it stands.
  void Start() override;
  void Describe(engine::Fields& f) override;

  /// Takes a live enemy out of the unit, rewrites the kill record and, when the unit is now empty,
  /// removes the unit from its field. An enemy that is not in Enemies changes nothing.
  void RemoveEnemy(Enemy* enemy);
  /// Marks the enemy dead without a fight (no death handling, no drop), hides it and removes it.
  void KillAndRemove(Enemy* enemy);
  /// Gives every enemy in Enemies the unit's EnemiesLevel (an authoring aid).
  void Apply();
};

}  // namespace game
