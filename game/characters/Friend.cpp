/*
 * Builds a fighter from a friend level and a gun level, then runs its attacks, idling and death.
 * The friend level must be applied first, because the gun level works on the model it brought and
 * overrides some of its values, such as a shooter's health. Later hooks branch on isShooter to
 * choose between the gun and the body's animator. A death is reported to the field at once, but
 * the pool gets the friend only in AfterDeathAnim.
 */
#include "game/characters/Friend.h"

#include "game/audio/SoundManager.h"
#include "game/characters/MoveScript.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/EnemyField.h"
#include "game/flow/Field.h"
#include "platform/assets/Fields.h"

namespace game {

void Friend::Describe(engine::Fields& f) {
  Character::Describe(f);
  f("characterHolders", characterHolders)("gunsData", gunsData)("friendsData", friendsData)("gun", gun)("Caps", Caps)("batObject",
                                                                                                                      batObject);
}

// A newly created friend is complete with bare hands before its real levels arrive.
void Friend::OnCreate() { SetupFriend(0, 0); }

void Friend::SetupFriend(int toFriendLevel, int toGunLevel) {
  SetFriendLevel(toFriendLevel);
  SetGunLevel(toGunLevel);
  Activate(true, true);
  // Comes last because OnChangeStatus reads isShooter and gun, which the gun level has just set
  // up.
  ChangeStatus(Status::Idle);
}

void Friend::SetFriendLevel(int toLevel) {
  friendLevel = toLevel;
  int dataIndex = tableIndex.Clamp(toLevel, friendsData.size(), *this, "friendsData");
  // For a shooter this holds only until SetGunLevel, which replaces it with shooterHealth.
  if (dataIndex >= 0 && friendsData[dataIndex]) health = startHealth = friendsData[dataIndex]->Health;
  for (CharacterHolder* holder : characterHolders)
    if (holder) holder->sceneObject().SetActive(false);
  int model = tableIndex.Clamp(friendLevel, characterHolders.size(), *this, "characterHolders");
  CharacterHolder* holder = model >= 0 ? characterHolders[model] : nullptr;
  if (holder) {
    holder->sceneObject().SetActive(true);
    TakeModel(*holder);
    // SetGunLevel switches these hands on or off, so they must belong to the model now worn; a
    // holder without them leaves nullptr.
    iKHands = holder->IKHands;
  }
  ActivateRagDoll(false);
  if (!holder) return;
  // One gun and one bat serve all the models, so both are mounted afresh at the new model's
  // points.
  if (gun) Mount(gun->transform(), holder->GunMirrorTR);
  if (batObject) Mount(batObject->transform, holder->BatMirrorTR);
}

void Friend::SetGunLevel(int toLevel) {
  int dataIndex = tableIndex.Clamp(toLevel, gunsData.size(), *this, "gunsData");
  const Data::Gun::GunData* data = dataIndex >= 0 ? gunsData[dataIndex] : nullptr;
  gunLevel = toLevel;
  // Levels 0 and 1 fight hand to hand; level 2 is the first gun, with gun index 0.
  isShooter = toLevel > 1;
  if (data) {
    TakeGunData(*data);
    if (gun) gun->BulletIndex(data->BulletType);
  }
  // Must follow TakeGunData, or the gun data would win over the power values.
  if (friendLevel == powerLevel) {
    attackDamage = powerDamage;
    attackReloadTime = powerReloadTime;
  }
  SetAnimatorTrigger("Idle");
  if (!isShooter) {
    if (gun) gun->HideGun();
    if (Caps) Caps->Hide();
    if (iKHands) iKHands->isActive = false;
    if (batObject) batObject->SetActive(toLevel == 1);
    useWalkBack = false;
    return;
  }
  // Gun level 5, for example, selects gun model 3 here and asks for cap 3 below.
  if (gun) gun->SetGun(gunLevel - 2);
  // The cap joins the body's renderers, so it shares the body's look and its hit flash.
  if (engine::MeshRenderer* cap = Caps ? Caps->GetCap(gunLevel - 2) : nullptr) meshRenderers.push_back(cap);
  // Runs after the cap has been added, so the cap gets the material too.
  SetRenderersMaterial(regularMaterial);
  if (iKHands) {
    iKHands->isActive = true;
    // Read after SetGun, because the hand points belong to the model it selected.
    iKHands->leftHandPoint = gun ? gun->LeftHandTR() : nullptr;
    iKHands->rightHandPoint = gun ? gun->RightHandTR() : nullptr;
  }
  if (batObject) batObject->SetActive(false);
  health = startHealth = shooterHealth;
  useWalkBack = true;
}

void Friend::OnEmptyTargets() {
  // With no enemy field, or no unit left, the closest unit position is the friend's own: it stays.
  glm::vec3 position = transform().position();
  glm::vec3 target = EnemyField::instance ? EnemyField::instance->GetClosestUnitPosition(position) : position;
  if (HasMoveScript()) moveScript->MoveTo(target, MoveScript::FinalState::Idle, false);
}

void Friend::AttackCharacter(Character* character) {
  // Melee keeps this delay. A shot replaces it with the flight time from Fire, which is 0 when
  // there is no object pool.
  float delay = attackAnimDelay;
  if (isShooter && gun)
    delay = gun->Fire(character->transform().position());
  else
    SetAnimatorTrigger("Attack");
  StartRoutine(AttackDelay(character, attackDamage, delay));
}

// Nothing to do: AttackCharacter has already started the shot or the swing.
void Friend::OnAttack(Character* /*character*/) {}

void Friend::OnAfterAttackDelay(Character* /*character*/) {
  // Shots are left out because Gun::Fire has already played their sound.
  if (!isShooter && SoundManager::instance) SoundManager::instance->PlayMeleeSound(transform().position());
}

void Friend::OnDamage() {}

void Friend::OnDeath() {
  if (Field::instance) Field::instance->OnFriendDeath(this);
  if (SoundManager::instance) SoundManager::instance->PlayFriendDeathSound();
}

void Friend::AfterDeathAnim() {
  // The next SetupFriend undoes this, since SetFriendLevel switches the ragdoll off again.
  ActivateRagDoll(true);
  if (ObjectPool::instance) ObjectPool::instance->SaveFriend(this);
}

void Friend::OnChangeStatus(Status status) {
  if (status == Status::Aim && isShooter && gun) gun->Aim();
  if (status == Status::Idle) {
    if (isShooter && gun)
      gun->Idle();
    else
      SetAnimatorTrigger("Idle");
  }
}

}  // namespace game
