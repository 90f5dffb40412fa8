/*
 * Sets up a melee character from its level and answers the base class's hooks with animator
 * triggers, zombie sounds and wandering. SetLevel takes the model first, then the fighting values,
 * and activates the character last. Start records the post that OnEmptyTargets later sends it back
 * to.
 */
#include "game/characters/Enemy.h"

#include "game/audio/SoundManager.h"
#include "game/characters/MoveScript.h"
#include "game/flow/EnemyUnit.h"
#include "platform/assets/Fields.h"

namespace game {

void Enemy::Describe(engine::Fields& f) {
  Character::Describe(f);
  f("characterHolders", characterHolders)("enemyDatas", enemyDatas);
}

void Enemy::Start() {
  spawnPoint = transform().position();
  ChangeStatus(Status::Idle);
}

int Enemy::ClampInt(int value, int min, int max) { return value < min ? min : value > max ? max : value; }

void Enemy::SetLevel(int toLevel) {
  level = toLevel;
  // Every model goes off first, so a second call with another level leaves no earlier model
  // showing.
  for (CharacterHolder* holder : characterHolders)
    if (holder) holder->sceneObject().SetActive(false);
  // Level 1 wears the first model, and so does level 0.
  int model = tableIndex.Clamp(ClampInt(toLevel - 1, 0, 1000), characterHolders.size(), *this, "characterHolders");
  // Level 3 asks for model index 2; level 0 gives -1, which ClampInt raises to 0. A negative index
  // here means there is no model to take.
  if (model >= 0 && characterHolders[model]) {
    characterHolders[model]->sceneObject().SetActive(true);
    TakeModel(*characterHolders[model]);
  }
  ActivateRagDoll(false);
  // The values are indexed by the level itself.
  int dataIndex = tableIndex.Clamp(level, enemyDatas.size(), *this, "enemyDatas");
  // Level 3 reads entry 3 here, although its model was asked for at index 2. With no entry, the
  // earlier values stay.
  if (const Data::Enemy::EnemyData* data = dataIndex >= 0 ? enemyDatas[dataIndex] : nullptr) {
    health = startHealth = data->Health;
    attackAnimDelay = data->AttackAnimDelay;
    attackReloadTime = data->AttackReloadTime;
    attackReloadTimeOffset = data->AttackReloadTimeOffset;
    attackDistance = data->AttackDistance;
    attackDamage = data->AttackDamage;
    SetAnimatorInteger("IdleType", data->AnimationIdle);
    SetAnimatorInteger("AttackType", data->AnimationAttack);
  }
  Activate(true, true);
}

void Enemy::OnCreate() {}

void Enemy::OnEmptyTargets() {
  // The mover first walks to spawnPoint at its normal speed and then wanders around it, so an
  // enemy drawn away by a chase returns to its post.
  if (HasMoveScript()) moveScript->WalkToAround(spawnPoint);
}

void Enemy::OnAttack(Character* /*character*/) { SetAnimatorTrigger("Attack"); }

void Enemy::OnAfterAttackDelay(Character* /*character*/) {
  if (SoundManager::instance) SoundManager::instance->PlayZombieSound(transform().position());
}

void Enemy::OnDamage() { SetAnimatorTrigger("Damage"); }

void Enemy::OnDeath() {
  if (attachedUnit) attachedUnit->RemoveEnemy(this);
  if (SoundManager::instance) SoundManager::instance->PlayZombieSound(transform().position());
}

void Enemy::AfterDeathAnim() {}

void Enemy::OnChangeStatus(Status status) {
  if (status == Status::Idle) SetAnimatorTrigger("Idle");
}

}  // namespace game
