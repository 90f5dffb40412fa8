/*
 * Keeps the live enemies of one group and passes losses on to the attached field. RemoveEnemy
 * shrinks Enemies, has the field save, and hands the unit over once it is empty; KillAndRemove
 * takes the same path.
 */
#include "game/flow/EnemyUnit.h"

#include <algorithm>

#include "game/characters/Enemy.h"
#include "game/characters/MoveScript.h"
#include "game/flow/EnemyField.h"
#include "platform/assets/Fields.h"

namespace game {

void EnemyUnit::Describe(engine::Fields& f) { f("Enemies", Enemies)("EnemiesLevel", EnemiesLevel); }

void EnemyUnit::Awake() {
  // An empty entry keeps its number in the kill record but is nobody to wait for.
  StartEnemies = Enemies;
  // Start and Apply rely on this, as they use the pointers without a null check.
  std::erase(Enemies, nullptr);
}

void EnemyUnit::Start() {
  for (Enemy* enemy : Enemies) {
    enemy->AttachedUnit(this);
    enemy->SetLevel(EnemiesLevel);
    if (MoveScript* move = enemy->MoveScript()) move->WalkToAround(enemy->transform().position());
  }
}

void EnemyUnit::RemoveEnemy(Enemy* enemy) {
  auto it = std::find(Enemies.begin(), Enemies.end(), enemy);
  if (it == Enemies.end()) return;
  Enemies.erase(it);
  if (!AttachedField) return;
  AttachedField->SaveField();
  if (Enemies.empty()) AttachedField->RemoveUnit(this);
}

void EnemyUnit::KillAndRemove(Enemy* enemy) {
  if (!enemy) return;
  // The status has to change before RemoveEnemy, because SaveField records only enemies whose
  // status is Dead.
  enemy->ChangeStatusOnly(Character::Status::Dead);
  enemy->sceneObject().SetActive(false);
  RemoveEnemy(enemy);
}

void EnemyUnit::Apply() {
  for (Enemy* enemy : Enemies) enemy->SetLevel(EnemiesLevel);
}

}  // namespace game
