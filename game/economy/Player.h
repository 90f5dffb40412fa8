#pragma once
// The survivor the user steers. It is a fighter of its own: the joystick turns and drives it (it
// has no movement component), the character core fights whatever its spotter finds, and its
// trigger volume runs the economy: pick-ups are collected, and standing in a zone pays, converts,
// shows the fight button or heals.
//
// Zones: the engine reports no exit when one of the player's own volumes is switched off, and
// death switches them all off. The player therefore keeps the zones it is in, and its death leaves
// each of them through the same exit a trigger exit takes, so no zone goes on spending or showing
// anything for a player that has gone. The list counts a zone once per contact (the body and the
// trigger volume both touch zones); a zone whose own volume was switched off is forgotten.
#include <string_view>
#include <vector>

#include "game/characters/Character.h"
#include "game/flow/data/GunData.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class CharacterHolder;
class CharacterSpotter;
class Gun;
class IKHands;

class Player : public Character {
 public:
  /// The player is the instance from its creation, awake or not, until it is gone.
  ~Player() override;
  /// Below this joystick strength a fighting player faces its target instead of the stick.
  static constexpr float fightTurnMagnitude = 0.1f;
  /// Share of the way to the wanted facing turned each frame.
  static constexpr float turnFactor = 0.1f;
  /// Most pick-ups of one kind a death puts on the ground; what is carried beyond stays carried.
  static constexpr int dropLimit = 500;

  static Player* instance;

  float playerHealth = 10;
  float healSpeed = 1;
  float moveSpeed = 5;
  CharacterHolder* characterHolder = nullptr;
  engine::Rigidbody* thisRigidbody = nullptr;
  std::vector<const Data::Gun::GunData*> gunsData;
  Gun* gun = nullptr;
  engine::SceneObject* batObject = nullptr;
  engine::ParticleEffect* healParticleSystem = nullptr;
  CharacterSpotter* characterSpotter = nullptr;
  game::IKHands* iKHands = nullptr;
  bool isShooter = false;
  int gunLevel = -1;
  int characterLevel = -1;
  engine::RoutineHandle HealCor;

  /// Every frame tick: turns towards the stick's direction, or towards the target in a fight.
  void Update() override;
  /// Every physics tick: walks the way it faces, as fast as the stick is pushed.
  void FixedUpdate() override;
  /// Another volume came in: a zone is entered or a pick-up collected.
  void OnTriggerEnter(engine::Collider& other) override;
  /// Another volume left: the zone is left.
  void OnTriggerExit(engine::Collider& other) override;
  void Describe(engine::Fields& f) override;

  /// The body moved by the joystick.
  engine::Rigidbody* ThisRigidbody() const { return thisRigidbody; }
  /// The first limb of the model's rag-doll (nullptr when it has none).
  engine::Rigidbody* HipRigidBody() const;

  /// Both set-ups; -1 keeps the current level of either.
  void SetLevel(int toCharacterLevel, int toGunLevel);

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
  friend class PlayerHeal;

  void SetCharacterLevel(int toLevel);
  void SetGunLevel(int toLevel);
  void HealZoneEnter();
  void HealZoneExit();
  engine::Routine HealAnimation();
  void DropAllCoins();
  void Collect(engine::Collider& other);
  /// What leaving the zone of this volume does, by the volume's tag: a trigger exit and death
  /// both come here.
  void ExitZone(engine::Collider& volume);
  /// Leaves every zone still listed, once each.
  void LeaveAllZones();
  void ForgetSwitchedOffZones();
  static bool IsZoneTag(std::string_view tag);

  /// The volumes of the zones the player is in, once per contact.
  std::vector<engine::Collider*> zoneVolumes;
  /// The copy of zoneVolumes that LeaveAllZones walks.
  std::vector<engine::Collider*> leavingZones;
};

}  // namespace game
