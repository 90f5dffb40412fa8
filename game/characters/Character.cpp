#include "game/characters/Character.h"

#include <algorithm>

#include "game/characters/CharacterHolder.h"
#include "game/characters/CharacterSpotter.h"
#include "game/characters/MoveScript.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/HealthBar.h"
#include "platform/assets/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

// A shooter backs off a target nearer than this before it attacks.
constexpr float walkBackDistance = 1.5f;
// Fighters that reach their targets together wait up to this long, so they do not strike in step.
constexpr float fightStartMaxDelay = 0.2f;
// The approach checks the distance this often and gives up after five checks out of reach: the
// give-up timer grows by twice the wait and ends at 1.
constexpr float approachWait = 0.1f;
constexpr float approachTimerStep = 0.2f;
constexpr float approachGiveUp = 1;
// Pause before a fighter whose target died while it reloaded searches again.
constexpr float deadTargetWait = 0.15f;
constexpr float hitFlashTime = 0.15f;
// Per-frame smoothing of the animator's "Speed".
constexpr float speedSmoothing = 0.07f;
// A hit lands from one unit above the attacker's feet.
constexpr glm::vec3 hitHeight{0, 1, 0};
constexpr float ragDollThrowSpeed = 1.5f;
constexpr float forceApplicationThrowSpeed = 7;
constexpr float ragDollDrag = 1;
// A thrown body has come to rest once every limb has stayed slower than these (units and radians
// per second) for ragDollRestTime; its limbs are then put to sleep until something touches them.
// A limb lying on the ground still wobbles on its joints at about a radian per second.
constexpr float ragDollRestSpeed = 0.3f;
constexpr float ragDollRestSpin = 1.5f;
constexpr float ragDollRestTime = 0.25f;
// Opponents a character's spotted lists hold before they grow: the widest spotter (9.2 units,
// plus a body's 0.38) over a crowd packed as closely as fighters stand in a melee, 1.2 units
// apart in a triangular grid, holds about 230 of them.
constexpr size_t spottedReserve = 256;

// The copy of spottedBy that LeaveSpotters walks, kept between calls so that deaths allocate
// nothing. A nested call finds it taken (empty) and makes its own.
std::vector<Character*> spottersBuffer;

bool Contains(const std::vector<Character*>& list, const Character* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

void Character::RagDoll::SetVelocity(glm::vec3 velocity) const {
  for (engine::Rigidbody* body : rigidbodies)
    if (body) body->SetVelocity(velocity);
}

void Character::RagDoll::Describe(engine::Fields& f) { f("rigidbodies", rigidbodies)("colliders", colliders); }

void Character::Describe(engine::Fields& f) {
  f("useMoveScript", useMoveScript)("moveScript", moveScript)("showHealthBar", showHealthBar)("triggerCollider", triggerCollider)(
      "collisionCollider", collisionCollider)("headPoint", headPoint)("shadowObject", shadowObject)(
      "thisRigidBody", thisRigidBody)("healthBarColor", healthBarColor)("bloodType", bloodType)("deathCurrency", deathCurrency);
}

void Character::Awake() {
  // Room for a crowd from the start, so spotting in a big fight does not grow the lists.
  spottedCharacters.reserve(spottedReserve);
  spottedBy.reserve(spottedReserve);
  spottersBuffer.reserve(spottedReserve);
  OnCreate();
  // A dead body's spotter would only keep the physics busy with opponents it ignores.
  if (!spottersFollowActivation) return;
  for (CharacterSpotter* spotter : sceneObject().GetComponentsInChildren<CharacterSpotter>(true))
    if (spotter->attachedCharacter == this) ownSpotters.push_back(spotter);
}

void Character::OnEnable() {
  currentSpeed = 0;
  isReloaded = true;
}

void Character::LateUpdate() {
  UpdateAnimatorSpeed();
  if (!isReloaded) {
    reloadTimer += engine::Time::deltaTime();
    if (reloadTimer >= reloadTargetTime) isReloaded = true;
  }
}

void Character::OnDisable() {
  LeaveSpotters(true);
  ForgetSpotted();
}

void Character::UpdateAnimatorSpeed() {
  glm::vec3 velocity = thisRigidBody ? thisRigidBody->velocity() : glm::vec3(0);
  glm::vec3 forward = transform().forward();
  float s = glm::length(velocity);
  // Moving more than 90 degrees away from the facing shows as walking backwards.
  if (s * glm::length(forward) >= 1e-15f && glm::dot(velocity, forward) < 0) s = -s;
  currentSpeed += (s - currentSpeed) * speedSmoothing;
  static const engine::ParameterId speedParameter = engine::AnimatorParameters::IdOf("Speed");
  if (animator) animator->SetFloat(speedParameter, currentSpeed);
}

void Character::SpotCharacter(Character* inputCharacter) {
  if (currentStatus == Status::Dead || !inputCharacter || inputCharacter == this || Contains(spottedCharacters, inputCharacter))
    return;
  AddSpotted(inputCharacter);
  if (!targetCharacter) FindTarget();
}

void Character::LoseCharacter(Character* inputCharacter) {
  if (currentStatus == Status::Dead || !Contains(spottedCharacters, inputCharacter)) return;
  RemoveSpotted(inputCharacter);
  if (inputCharacter == targetCharacter) FindTarget();
}

void Character::ClearSpotted() {
  while (!spottedCharacters.empty()) {
    Character* first = spottedCharacters.front();
    first->LoseCharacter(this);
    RemoveSpotted(first);
  }
}

void Character::AddSpotted(Character* character) {
  spottedCharacters.push_back(character);
  character->spottedBy.push_back(this);
}

void Character::RemoveSpotted(Character* character) {
  auto at = std::find(spottedCharacters.begin(), spottedCharacters.end(), character);
  if (at == spottedCharacters.end()) return;
  spottedCharacters.erase(at);
  auto& by = character->spottedBy;
  by.erase(std::find(by.begin(), by.end(), this));
}

void Character::LeaveSpotters(bool retarget) {
  // Each removal edits spottedBy, and a search it starts may edit other lists: walk a copy.
  std::vector<Character*> spotters = std::move(spottersBuffer);
  spotters.assign(spottedBy.begin(), spottedBy.end());
  for (Character* spotter : spotters) {
    if (!Contains(spotter->spottedCharacters, this)) continue;
    if (retarget && spotter->currentStatus != Status::Dead)
      spotter->LoseCharacter(this);
    else
      spotter->RemoveSpotted(this);
  }
  spottersBuffer = std::move(spotters);
}

void Character::ForgetSpotted() {
  while (!spottedCharacters.empty()) RemoveSpotted(spottedCharacters.back());
}

float Character::DistanceTo(const Character* character) const {
  return glm::distance(transform().position(), character->transform().position());
}

void Character::FindTarget() {
  StopFight();
  targetCharacter = nullptr;
  // Dead entries leave first; walking backwards keeps every index still to visit valid, and no
  // list is built, so a search in a fight allocates nothing.
  for (size_t i = spottedCharacters.size(); i-- > 0;)
    if (spottedCharacters[i]->currentStatus == Status::Dead) RemoveSpotted(spottedCharacters[i]);
  if (spottedCharacters.empty()) {
    ChangeStatus(Status::Idle);
    OnEmptyTargets();
    return;
  }
  Character* closest = spottedCharacters.front();
  float closestDistance = DistanceTo(closest);
  for (Character* c : spottedCharacters) {
    float d = DistanceTo(c);
    if (d < closestDistance) {
      closest = c;
      closestDistance = d;
    }
  }
  targetCharacter = closest;
  ChangeStatus(Status::Aim);
  FightRoutine = StartRoutine(MoveToAimWait(closest));
}

void Character::ChangeStatus(Status status) {
  currentStatus = status;
  if (status == Status::Idle) targetCharacter = nullptr;
  OnChangeStatus(status);
}

void Character::ChangeStatusOnly(Status status) { currentStatus = status; }

void Character::StopFight() { StopRoutine(FightRoutine); }

engine::Routine Character::MoveToAimWait(Character* character) {
  if (!HasMoveScript()) {
    co_await engine::WaitSeconds(approachWait);
    if (DistanceTo(character) > attackDistance || character->currentStatus == Status::Dead)
      FindTarget();
    else
      StartFight(character);
    co_return;
  }
  moveScript->Follow(&character->transform());
  float giveUpTimer = 0;
  while (true) {
    if (DistanceTo(character) <= attackDistance) {
      moveScript->MoveStop(MoveScript::FinalState::Idle, false);
      StartFight(character);
      co_return;
    }
    if (character->currentStatus == Status::Dead || giveUpTimer >= approachGiveUp) {
      FindTarget();
      co_return;
    }
    co_await engine::WaitSeconds(approachWait);
    giveUpTimer += approachTimerStep;
  }
}

void Character::StartFight(Character* character) {
  StopFight();
  FightRoutine = StartRoutine(FightAnim(character));
}

engine::Routine Character::FightAnim(Character* character) {
  ChangeStatus(Status::Fight);
  co_await engine::WaitSeconds(engine::Random::Range(0.0f, fightStartMaxDelay));
  if (character->currentStatus == Status::Dead) {
    FindTarget();
    co_return;
  }
  while (true) {
    if (!isReloaded) {
      glm::vec3 targetPosition = character->transform().position();
      if (HasMoveScript()) moveScript->LookAt(targetPosition);
      fightDirection = targetPosition - transform().position();
      fightDirection.y = 0;
      if (character->currentStatus == Status::Dead) {
        co_await engine::WaitSeconds(deadTargetWait);
        FindTarget();
        co_return;
      }
      co_await engine::NextFrame();
      continue;
    }
    if (character->currentStatus == Status::Dead) {
      FindTarget();
      co_return;
    }
    float distance = DistanceTo(character);
    if (distance >= attackDistance * attackDistanceDeviationMultiplier) {
      FindTarget();
      co_return;
    }
    // A character without a movement component (the player) cannot back off.
    if (distance <= walkBackDistance && useWalkBack && HasMoveScript()) moveScript->WalkBack();
    AttackCharacter(character);
    ResetReloadTimer();
    if (character->currentStatus == Status::Dead) {
      FindTarget();
      co_return;
    }
  }
}

void Character::ResetReloadTimer() {
  isReloaded = false;
  reloadTimer = 0;
  reloadTargetTime = attackReloadTime * engine::Random::Range(1 - attackReloadTimeOffset, 1 + attackReloadTimeOffset);
}

void Character::AttackCharacter(Character* character) {
  StartRoutine(AttackDelay(character, attackDamage, attackAnimDelay));
  OnAttack(character);
}

engine::Routine Character::AttackDelay(Character* character, float damage, float delay) {
  co_await engine::WaitSeconds(delay);
  if (currentStatus != Status::Dead && character->currentStatus != Status::Dead)
    character->Damage(damage, transform().position() + hitHeight);
  OnAfterAttackDelay(character);
}

void Character::Damage(float damage) { Damage(damage, transform().position() + transform().forward()); }

void Character::Damage(float damage, glm::vec3 fromPosition) {
  if (currentStatus == Status::Dead) return;
  health -= damage;
  ObjectPool* pool = ObjectPool::instance;
  if (showHealthBar && !healthBar && pool) {
    healthBar = pool->GetHealthBar(&transform());
    if (healthBar) healthBar->Activate(healthBarColor);
  }
  glm::vec3 headPosition = headPoint ? headPoint->position() : transform().position();
  glm::vec3 direction = headPosition - fromPosition;
  if (pool) pool->PlayBlood(bloodType, headPosition, engine::LookRotation(direction, {0, 1, 0}, glm::quat(1, 0, 0, 0)));
  OnDamage();
  if (health <= 0) {
    Death(direction, true);
    return;
  }
  StartMaterialAnim();
  if (healthBar) healthBar->SetScale(health / startHealth);
}

void Character::StartMaterialAnim() {
  StopRoutine(MaterialRoutine);
  MaterialRoutine = StartRoutine(MaterialAnim());
}

engine::Routine Character::MaterialAnim() {
  SetRenderersMaterial(damageMaterial);
  co_await engine::WaitSeconds(hitFlashTime);
  SetRenderersMaterial(regularMaterial);
}

void Character::SetRenderersMaterial(const engine::Material* material) {
  if (!material) return;
  for (engine::MeshRenderer* r : skinnedMeshRenderers)
    if (r) r->SetSharedMaterial(material);
  for (engine::MeshRenderer* r : meshRenderers)
    if (r) r->SetSharedMaterial(material);
}

void Character::Kill(bool dropCurrency) {
  health = 0;
  glm::vec3 headPosition = headPoint ? headPoint->position() : transform().position();
  Death(headPosition - (transform().position() + transform().forward()), dropCurrency);
}

void Character::Death(glm::vec3 hitDirection, bool dropCurrency) {
  if (currentStatus == Status::Dead) return;
  ChangeStatus(Status::Dead);
  if (dropCurrency && CurrencyAnimator::instance) CurrencyAnimator::instance->DropCurrency(transform().position(), deathCurrency);
  if (healthBar) {
    if (ObjectPool::instance) ObjectPool::instance->SaveHealthBar(healthBar);
    healthBar = nullptr;
  }
  ForgetSpotted();
  // Those that spotted this character see it dead in their own loops; they only lose the entry.
  LeaveSpotters(false);
  StopAllRoutines();
  SetRenderersMaterial(regularMaterial);
  targetCharacter = nullptr;
  Activate(false, false);
  // The body has lost its collider: held in place, it cannot fall through the ground under its limbs.
  if (thisRigidBody) {
    thisRigidBody->SetVelocity(glm::vec3(0));
    thisRigidBody->SetKinematic(true);
  }
  ActivateRagDoll(true);
  glm::vec3 throwDirection =
      engine::Normalized(engine::Normalized(glm::vec3(hitDirection.x, 0, hitDirection.z)) + glm::vec3(0, 1, 0));
  ragDoll.SetVelocity(throwDirection * ragDollThrowSpeed);
  if (forceApplicationRigidbody) forceApplicationRigidbody->SetVelocity(throwDirection * forceApplicationThrowSpeed);
  StartRoutine(RestRagDoll());
  if (useDeathAnim) StartRoutine(DeathAnim());
  OnDeath();
}

bool Character::RagDollResting() const {
  for (const engine::Rigidbody* body : ragDoll.rigidbodies) {
    if (!body || body->IsSleeping()) continue;
    if (glm::length(body->velocity()) >= ragDollRestSpeed || glm::length(body->angularVelocity()) >= ragDollRestSpin)
      return false;
  }
  return true;
}

engine::Routine Character::RestRagDoll() {
  // Ends early once the limbs are held again: the body sinks, or the character lives again.
  float rested = 0;
  while (rested < ragDollRestTime) {
    co_await engine::NextPhysicsTick();
    if (currentStatus != Status::Dead) co_return;
    for (const engine::Rigidbody* body : ragDoll.rigidbodies)
      if (body && body->isKinematic()) co_return;
    rested = RagDollResting() ? rested + engine::Time::fixedDeltaTime() : 0;
  }
  for (engine::Rigidbody* body : ragDoll.rigidbodies)
    if (body) body->Sleep();
}

engine::Routine Character::DeathAnim() {
  co_await engine::WaitSeconds(deadBodyDisappearDelay);
  ActivateRagDoll(false);
  glm::vec3 start = transform().position();
  glm::vec3 end = start + glm::vec3(0, -1, 0);
  float elapsed = 0;
  do {
    elapsed += engine::Time::deltaTime();
    transform().SetPosition(start + (end - start) * engine::Clamp01(elapsed / deadBodyDisappearTime));
    co_await engine::NextFrame();
  } while (elapsed < deadBodyDisappearTime);
  sceneObject().SetActive(false);
  AfterDeathAnim();
}

void Character::ActivateRagDoll(bool activate) {
  for (engine::Collider* collider : ragDoll.colliders) {
    if (!collider) continue;
    engine::SceneObject& limb = collider->sceneObject();
    if (activate && engine::Physics::GetIgnoreLayerCollision(limb.layer, groundLayer)) {
      // A limb that cannot touch the ground would fall through it.
      engine::Log::Debug("content error: rag-doll limb \"" + limb.name + "\" of \"" + sceneObject().name + "\" is on layer " +
                         std::to_string(limb.layer) + ", which does not touch the ground; it is moved to the ground's layer");
      limb.layer = groundLayer;
    }
    collider->SetEnabled(activate);
  }
  for (engine::Rigidbody* body : ragDoll.rigidbodies) {
    if (!body) continue;
    body->SetKinematic(!activate);
    body->SetDrag(ragDollDrag);
  }
}

void Character::DeActivateRagDoll() { ActivateRagDoll(false); }

void Character::Activate(bool toActiveState, bool doSetActive) {
  if (toActiveState == isActivated) return;
  isActivated = toActiveState;
  if (toActiveState) {
    if (doSetActive && !sceneObject().activeSelf()) sceneObject().SetActive(true);
    // Death held the body in place; the living character moves again.
    if (thisRigidBody) thisRigidBody->SetKinematic(false);
    ChangeStatus(Status::Idle);
  } else if (doSetActive && sceneObject().activeSelf()) {
    sceneObject().SetActive(false);
  }
  if (HasMoveScript()) moveScript->Activate(toActiveState);
  if (animator) animator->SetEnabled(toActiveState);
  if (triggerCollider) triggerCollider->SetEnabled(toActiveState);
  for (CharacterSpotter* spotter : ownSpotters) {
    if (toActiveState)
      spotter->TurnOn();
    else
      spotter->TurnOff();
  }
  if (collisionCollider) collisionCollider->SetEnabled(toActiveState);
  if (shadowObject) shadowObject->SetActive(toActiveState);
}

void Character::DeActivate(bool doSetActive) { Activate(false, doSetActive); }

void Character::FullStop() {
  StopAllRoutines();
  ChangeStatus(Status::Idle);
  SetRenderersMaterial(regularMaterial);
  if (HasMoveScript()) moveScript->MoveStop(MoveScript::FinalState::Idle, true);
}

void Character::TakeModel(const CharacterHolder& holder) {
  animator = holder.Animator;
  regularMaterial = holder.RegularMaterial;
  damageMaterial = holder.DamageMaterial;
  skinnedMeshRenderers = holder.SkinnedMeshRenderers;
  meshRenderers = holder.MeshRenderers;
  forceApplicationRigidbody = holder.ForceApplicationRigidbody;
  ragDoll = holder.RagDoll;
}

void Character::SetAnimatorTrigger(std::string_view name) {
  if (animator) animator->SetTrigger(name);
}

void Character::SetAnimatorInteger(std::string_view name, int value) {
  if (animator) animator->SetInteger(name, value);
}

void Character::TakeGunData(const Data::Gun::GunData& data) {
  attackAnimDelay = data.AttackAnimDelay;
  attackDistance = data.AttackDistance;
  attackReloadTimeOffset = data.AttackReloadTimeOffset;
  attackReloadTime = data.AttackReloadTime;
  attackDamage = data.AttackDamage;
  SetAnimatorInteger("IdleType", data.AnimationIdle);
  SetAnimatorInteger("AttackType", data.AnimationAttack);
  SetAnimatorInteger("AimType", data.AnimationAim);
}

void Character::Mount(engine::Transform& mounted, engine::Transform* mountPoint) {
  if (!mountPoint) return;
  mounted.SetParent(mountPoint);
  mounted.SetPositionAndRotation(mountPoint->position(), mountPoint->rotation());
}

}  // namespace game
