#pragma once
// The shared fighter: status, the opponents it has spotted, the choice of a target, the approach,
// the attack loop with its randomised reload, damage with a floating health bar, blood and a hit
// flash, and death with a rag-doll, a currency drop and a sinking body. Enemy, Friend and Player
// plug in through the hooks below, listed in slot order.
//
// Spotting is kept mutual: every character also knows who has it in their spotted list. A
// character that dies, or whose object goes inactive, leaves every such list, so a reused friend
// or a revived player is never chased from an entry left over from before.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "game/characters/TableIndex.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/data/GameData.h"
#include "game/flow/data/GunData.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace game {

class CharacterHolder;
class CharacterSpotter;
class HealthBar;
class MoveScript;

class Character : public engine::Component {
 public:
  enum class Status : std::int32_t { Idle = 0, Dead = 1, Fight = 2, Aim = 3 };

  /// The limbs of a model, thrown on death.
  struct RagDoll {
    std::vector<engine::Rigidbody*> rigidbodies;
    std::vector<engine::Collider*> colliders;
    /// Gives every limb body this velocity.
    void SetVelocity(glm::vec3 velocity) const;
    /// The authored "rigidbodies" and "colliders".
    void Describe(engine::Fields& f);
  };

  /// A fight goes on while the target stays nearer than this times attackDistance.
  static constexpr float attackDistanceDeviationMultiplier = 1.1f;
  /// Seconds a dead body lies before it sinks, and seconds the sinking takes.
  static constexpr float deadBodyDisappearDelay = 3;
  static constexpr float deadBodyDisappearTime = 1.5f;
  /// The layer the ground lies on; rag-doll limbs must touch it.
  static constexpr int groundLayer = 0;

  bool useMoveScript = true;
  game::MoveScript* moveScript = nullptr;
  bool showHealthBar = true;
  engine::SphereCollider* triggerCollider = nullptr;
  engine::Collider* collisionCollider = nullptr;
  engine::Transform* headPoint = nullptr;
  engine::SceneObject* shadowObject = nullptr;
  engine::Rigidbody* thisRigidBody = nullptr;
  glm::vec4 healthBarColor{1};
  ObjectPool::BloodType bloodType = ObjectPool::BloodType::Friend;
  Data::GameData::Currency deathCurrency = Data::GameData::Currency::Brains;

  float currentSpeed = 0;
  HealthBar* healthBar = nullptr;
  /// Opponents spotted and not yet lost, in the order they were spotted.
  std::vector<Character*> spottedCharacters;
  /// Horizontal direction to the current fight target.
  glm::vec3 fightDirection{0};
  Character* targetCharacter = nullptr;
  bool isActivated = true;
  bool useDeathAnim = true;
  bool useWalkBack = false;
  RagDoll ragDoll;
  engine::Rigidbody* forceApplicationRigidbody = nullptr;
  engine::Animator* animator = nullptr;
  float attackReloadTime = 0;
  float attackReloadTimeOffset = 0;
  float attackDistance = 0;
  float attackDamage = 0;
  float attackAnimDelay = 0;
  float health = 0;
  float startHealth = 0;
  bool isReloaded = true;
  float reloadTimer = 0;
  float reloadTargetTime = 0;
  /// Renderers of the model. The engine has one renderer kind, so both lists hold MeshRenderers.
  std::vector<engine::MeshRenderer*> skinnedMeshRenderers;
  std::vector<engine::MeshRenderer*> meshRenderers;
  const engine::Material* regularMaterial = nullptr;
  const engine::Material* damageMaterial = nullptr;
  engine::RoutineHandle FightRoutine;
  engine::RoutineHandle MaterialRoutine;

  /// Creation: the kind's OnCreate.
  void Awake() override;
  /// Each time it becomes live: speed 0, reloaded, so a character that comes back attacks at once.
  void OnEnable() override;
  /// Every late tick: the animator's "Speed", then the reload timer.
  void LateUpdate() override;
  /// Leaves every opponent's spotted list and forgets its own.
  void OnDisable() override;
  void Describe(engine::Fields& f) override;

  /// The status; written only through ChangeStatus and ChangeStatusOnly.
  Status CurrentStatus() const { return currentStatus; }
  /// The movement component (absent for a character steered by other means).
  game::MoveScript* MoveScript() const { return moveScript; }
  /// The shadow under the character, shown while it is switched on.
  engine::SceneObject* ShadowObject() const { return shadowObject; }

  /// Adds an opponent (once); searches for a target when there is none.
  void SpotCharacter(Character* inputCharacter);
  /// Removes an opponent; searches again when it was the target.
  void LoseCharacter(Character* inputCharacter);
  /// A hit coming from one unit in front of the character.
  void Damage(float damage);
  /// A hit coming from fromPosition: blood, bar, flash, and death at zero health.
  void Damage(float damage, glm::vec3 fromPosition);
  /// Dies at once, falling backwards.
  void Kill(bool dropCurrency);
  /// Switches the character's parts on (status Idle) or off; doSetActive also switches its object.
  void Activate(bool toActiveState, bool doSetActive);
  /// Activate(false, doSetActive).
  void DeActivate(bool doSetActive);
  /// Ends all fighting and movement and stands idle, facing the idle direction.
  void FullStop();
  /// Writes the status and nothing else: no hook, target kept.
  void ChangeStatusOnly(Status status);

 protected:
  /// At creation.
  virtual void OnCreate() = 0;
  /// After a target search found nobody.
  virtual void OnEmptyTargets() = 0;
  /// Each attack: starts the delayed hit, then OnAttack.
  virtual void AttackCharacter(Character* character);
  /// Called by the base AttackCharacter, after the delayed hit has started.
  virtual void OnAttack(Character* character) = 0;
  /// When an attack's delay ends, whether or not the hit landed.
  virtual void OnAfterAttackDelay(Character* character) = 0;
  /// After each hit that counts.
  virtual void OnDamage() = 0;
  /// The last step of death.
  virtual void OnDeath() = 0;
  /// After the body has sunk and been hidden.
  virtual void AfterDeathAnim() = 0;
  /// After every status change made by ChangeStatus.
  virtual void OnChangeStatus(Status status) = 0;

  /// The target search: drops dead opponents, then takes the nearest (the earliest on ties).
  void FindTarget();
  /// Writes the status (Idle also drops the target) and calls OnChangeStatus.
  void ChangeStatus(Status status);
  /// Forgets every opponent, and makes each of them forget this character.
  void ClearSpotted();
  /// Stops the approach or fight routine.
  void StopFight();
  /// Waits delay seconds, then the target takes damage unless either has died; always ends with
  /// OnAfterAttackDelay.
  engine::Routine AttackDelay(Character* character, float damage, float delay);
  /// Gives every renderer of the model one material.
  void SetRenderersMaterial(const engine::Material* material);
  /// Limb colliders on and bodies dynamic exactly when activate; drag 1 either way.
  void ActivateRagDoll(bool activate);
  /// ActivateRagDoll(false).
  void DeActivateRagDoll();

  /// Takes the model's parts: animator, materials, renderers (a new list copied from the holder's
  /// MeshRenderers), force-application body and rag-doll.
  void TakeModel(const CharacterHolder& holder);
  /// Animator parameters, skipped while the character has no animator.
  void SetAnimatorTrigger(std::string_view name);
  void SetAnimatorInteger(std::string_view name, int value);
  /// Takes a gun level's attack values and its animator integers "IdleType", "AttackType", "AimType".
  void TakeGunData(const Data::Gun::GunData& data);
  /// Parents mounted to mountPoint and moves it there; nothing without a mount point.
  static void Mount(engine::Transform& mounted, engine::Transform* mountPoint);
  /// Whether the character walks through a movement component it has.
  bool HasMoveScript() const { return useMoveScript && moveScript; }

  /// Range checks of the tables the kinds read by level.
  TableIndex tableIndex;
  /// Whether the character's own spotters are switched with it: off while it is dead or switched
  /// off, on again when it is switched on (and they report the opponents already around). Set in
  /// OnCreate by a kind that switches its spotter itself.
  bool spottersFollowActivation = true;

 private:
  void StartFight(Character* character);
  engine::Routine MoveToAimWait(Character* character);
  engine::Routine FightAnim(Character* character);
  void ResetReloadTimer();
  void StartMaterialAnim();
  engine::Routine MaterialAnim();
  void Death(glm::vec3 hitDirection, bool dropCurrency);
  engine::Routine DeathAnim();
  /// Whether every limb moves slower than a body at rest does.
  bool RagDollResting() const;
  /// Puts the limbs to sleep once the thrown body has lain still a moment, so a body at rest costs
  /// the physics nothing until something touches it.
  engine::Routine RestRagDoll();
  void UpdateAnimatorSpeed();
  float DistanceTo(const Character* character) const;
  void AddSpotted(Character* character);
  void RemoveSpotted(Character* character);
  /// Leaves the lists of those that spotted this character; retarget lets them search again.
  void LeaveSpotters(bool retarget);
  void ForgetSpotted();

  Status currentStatus = Status::Idle;
  /// The spotters below the character that report to it, when spottersFollowActivation.
  std::vector<CharacterSpotter*> ownSpotters;
  /// Characters that have this one in their spottedCharacters.
  std::vector<Character*> spottedBy;
};

}  // namespace game
