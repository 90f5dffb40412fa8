/*
 * Turns the joystick into movement, trigger contacts into zone and pick-up actions, and levels
 * into a model and a weapon. Update turns the body and FixedUpdate drives it along its facing.
 * Contacts are sorted by tag, and zoneVolumes, shared by enter, exit and death, records which
 * zones still have to be left. Carried amounts live in the preferences store under each currency's
 * name: Collect adds to them and DropAllCoins takes from them.
 */
#include "game/economy/Player.h"

#include <algorithm>
#include <climits>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/audio/SoundManager.h"
#include "game/characters/CharacterHolder.h"
#include "game/characters/CharacterSpotter.h"
#include "game/characters/Gun.h"
#include "game/characters/IKHands.h"
#include "game/economy/CoinShop.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/HealthBar.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/PlayerHeal.h"
#include "game/economy/Property.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/ui/Joystick.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace game {

using Extra::Prefs::PlayerPrefsExtra;

Player* Player::instance = nullptr;

namespace {

constexpr glm::vec3 worldUp{0, 1, 0};
// Zone volumes the player can stand in at once, each maybe listed twice (body and trigger).
constexpr size_t zoneReserve = 16;
constexpr Data::GameData::Currency carriedKinds[] = {Data::GameData::Currency::Brains, Data::GameData::Currency::Coins};

// The carried amount under key as the store holds it; a value edited below 0 counts as nothing.
int Carried(const char* key) { return std::max(0, PlayerPrefsExtra::GetInt(key, 0)); }

}  // namespace

void Player::Describe(engine::Fields& f) {
  Character::Describe(f);
  f("playerHealth", playerHealth)("healSpeed", healSpeed)("moveSpeed", moveSpeed)
      .Required("characterHolder", characterHolder)
      .Required("thisRigidbody", thisRigidbody)("gunsData", gunsData)("gun", gun)("batObject", batObject)("healParticleSystem",
                                                                                                          healParticleSystem)
      .Required("characterSpotter", characterSpotter);
}

void Player::OnCreate() {
  instance = this;
  zoneVolumes.reserve(zoneReserve);
  leavingZones.reserve(zoneReserve);
  useDeathAnim = false;
  // The joystick is the player's only steering: the fight loop must never reach for a movement
  // component, whatever the template says.
  useMoveScript = false;
  // The heal zone switches the spotter off and on.
  spottersFollowActivation = false;
  // The character comes first: it sets iKHands and mounts the gun and bat, which SetGunLevel then
  // switches on or off.
  SetCharacterLevel(0);
  SetGunLevel(1);
}

Player::~Player() {
  if (instance == this) instance = nullptr;
}

void Player::Update() {
  if (CurrentStatus() == Status::Dead) return;
  const glm::quat current = transform().rotation();
  // Starting from the current facing means that an idle stick outside a fight leaves the player
  // turned as it is.
  glm::quat target = current;
  if (CurrentStatus() == Status::Fight && Joystick::speedMagnitude <= fightTurnMagnitude)
    target = engine::LookRotation(fightDirection, worldUp, current);
  else if (glm::dot(Joystick::moveDirection, Joystick::moveDirection) >= 1e-10f)
    target = engine::LookRotation(Joystick::moveDirection, worldUp, current);
  // The turn eases out, since about a tenth of the remaining angle goes each frame: 90 degrees off
  // becomes roughly 81, then roughly 73. The share is per frame, so the turning speed follows the
  // frame rate.
  transform().SetRotation(engine::Lerp(current, target, turnFactor));
}

void Player::FixedUpdate() {
  if (CurrentStatus() == Status::Dead || !thisRigidbody) return;
  // The push follows the body's facing, not the stick, so a sharp change of direction is walked as
  // a curve while Update catches up.
  thisRigidbody->SetVelocity(transform().forward() * (Joystick::speedMagnitude * moveSpeed));
}

// --- zones and pick-ups

bool Player::IsZoneTag(std::string_view tag) {
  // A new kind of zone needs its tag here and a branch in both OnTriggerEnter and ExitZone. A tag
  // missing here is never listed, so death would not leave that zone.
  return tag == "Property" || tag == "CoinShop" || tag == "Field" || tag == "HealZone";
}

void Player::OnTriggerEnter(engine::Collider& other) {
  const std::string& tag = other.sceneObject().tag;
  if (IsZoneTag(tag)) {
    ForgetSwitchedOffZones();
    // Listed before its Enter runs, so that if entering led to the player's death, LeaveAllZones
    // would find this zone too.
    zoneVolumes.push_back(&other);
  }
  engine::SceneObject& touched = other.sceneObject();
  if (tag == "Property") {
    if (Property* property = touched.GetComponent<Property>()) property->Enter();
  } else if (tag == "CoinShop") {
    if (CoinShop* shop = touched.GetComponent<CoinShop>()) shop->Enter();
  } else if (tag == "Field") {
    if (Field* field = touched.GetComponent<Field>()) field->Enter();
  } else if (tag == "HealZone") {
    HealZoneEnter();
  } else if (tag == "Currency") {
    Collect(other);
  } else if (tag == "Finish") {
    if (Finish* finish = touched.GetComponent<Finish>()) finish->Enter();
  }
}

void Player::OnTriggerExit(engine::Collider& other) {
  // Removes one entry per exit, so a zone still touched by the player's other volume stays listed.
  // ExitZone runs even if the volume was not in the list.
  auto at = std::find(zoneVolumes.begin(), zoneVolumes.end(), &other);
  if (at != zoneVolumes.end()) zoneVolumes.erase(at);
  ExitZone(other);
}

void Player::ExitZone(engine::Collider& volume) {
  engine::SceneObject& zone = volume.sceneObject();
  if (zone.CompareTag("Property")) {
    if (Property* property = zone.GetComponent<Property>()) property->Exit();
  } else if (zone.CompareTag("CoinShop")) {
    if (CoinShop* shop = zone.GetComponent<CoinShop>()) shop->Exit();
  } else if (zone.CompareTag("Field")) {
    if (Field* field = zone.GetComponent<Field>()) field->Exit();
  } else if (zone.CompareTag("HealZone")) {
    HealZoneExit();
  }
}

void Player::ForgetSwitchedOffZones() {
  std::erase_if(zoneVolumes, [](const engine::Collider* volume) { return !volume->isActiveAndEnabled(); });
}

void Player::LeaveAllZones() {
  ForgetSwitchedOffZones();
  // Leaving a zone runs its exit, so the walk goes over a copy. The copy is kept between deaths so
  // that both lists keep their room; a nested call finds it taken (empty) and makes its own.
  std::vector<engine::Collider*> listed = std::move(leavingZones);
  listed.assign(zoneVolumes.begin(), zoneVolumes.end());
  // Emptied before the exits run, so a nested call made by one of them finds no zones to leave a
  // second time.
  zoneVolumes.clear();
  // A zone touched by both the body and the trigger volume is listed twice but left once, in the
  // order the zones were entered.
  for (auto at = listed.begin(); at != listed.end(); ++at)
    if (std::find(listed.begin(), at, *at) == at) ExitZone(**at);
  listed.clear();
  leavingZones = std::move(listed);
}

void Player::Collect(engine::Collider& other) {
  Currency* currency = other.sceneObject().GetComponent<Currency>();
  // A volume already switched off has been collected in this contact.
  if (!currency || !other.enabled()) return;
  // Switched off before anything is counted, because the body and the trigger volume can both
  // report the same pick-up.
  other.SetEnabled(false);
  const char* key = currency->CurrencyName();
  const int carried = Carried(key);
  // At INT_MAX the stored amount stays put instead of overflowing, but the pick-up is still taken
  // and heard.
  if (carried < INT_MAX) PlayerPrefsExtra::SetInt(key, carried + 1);
  if (CurrencyAnimator::instance) CurrencyAnimator::instance->PickUp(currency, &transform());
  if (SoundManager::instance) SoundManager::instance->PlayCurrencySound(currency->CurrencyIndex());
}

// --- healing

void Player::HealZoneEnter() {
  // The spotter goes off before the list is cleared, so it does not fill the list again. This also
  // happens at full health, where the return below skips only the healing.
  if (characterSpotter) characterSpotter->TurnOff();
  ClearSpotted();
  if (health >= startHealth) return;
  if (healParticleSystem) healParticleSystem->Play();
  // Two healing routines at once would add health at twice healSpeed.
  StopRoutine(HealCor);
  HealCor = StartRoutine(HealAnimation());
}

engine::Routine Player::HealAnimation() {
  while (true) {
    // Health rises by healSpeed per second: from 4 to 10 at the default speed of 1 takes about 6
    // seconds. The last step may overshoot, so health is set to startHealth after the loop.
    health += engine::Time::deltaTime() * healSpeed;
    if (health >= startHealth) break;
    if (healthBar) healthBar->SetScale(health / startHealth);
    co_await engine::NextFrame();
  }
  health = startHealth;
  if (healParticleSystem) healParticleSystem->Stop();
  if (healthBar) {
    if (ObjectPool::instance) ObjectPool::instance->SaveHealthBar(healthBar);
    // The pool may lend this bar to another character next, so the pointer must not outlive the
    // return.
    healthBar = nullptr;
  }
}

void Player::HealZoneExit() {
  if (characterSpotter) characterSpotter->TurnOn();
  if (healParticleSystem) healParticleSystem->Stop();
  // Health gained so far is kept, and so is the bar; a later visit goes on from there.
  StopRoutine(HealCor);
}

engine::Rigidbody* Player::HipRigidBody() const { return ragDoll.rigidbodies.empty() ? nullptr : ragDoll.rigidbodies.front(); }

void Player::SetLevel(int toCharacterLevel, int toGunLevel) {
  // Passing -1 still runs the whole set-up at the current level, so health is refilled to
  // playerHealth in either case.
  SetCharacterLevel(toCharacterLevel == -1 ? characterLevel : toCharacterLevel);
  SetGunLevel(toGunLevel == -1 ? gunLevel : toGunLevel);
}

void Player::SetCharacterLevel(int toLevel) {
  characterLevel = toLevel;
  health = startHealth = playerHealth;
  if (characterHolder) {
    TakeModel(*characterHolder);
    iKHands = characterHolder->IKHands;
  }
  ActivateRagDoll(false);
  if (characterHolder) {
    if (gun) Mount(gun->transform(), characterHolder->GunMirrorTR);
    if (batObject) Mount(batObject->transform, characterHolder->BatMirrorTR);
  }
  Activate(true, true);
}

void Player::SetGunLevel(int toLevel) {
  // Only the table lookup is clamped: a level past the end takes its data from the clamped entry,
  // while gunLevel and the weapon choice below use the level as given. A negative index means
  // there is no data to take.
  const int dataIndex = tableIndex.Clamp(toLevel, gunsData.size(), *this, "gunsData");
  const Data::Gun::GunData* data = dataIndex >= 0 ? gunsData[static_cast<size_t>(dataIndex)] : nullptr;
  gunLevel = toLevel;
  // Level 1 is the bat, and levels from 2 up are guns.
  isShooter = toLevel > 1;
  if (data) {
    TakeGunData(*data);
    if (gun) gun->BulletIndex(data->BulletType);
  }
  SetAnimatorTrigger("Idle");
  if (isShooter) {
    // Gun numbers start at 0 for level 2, so level 3 selects gun 1.
    if (gun) gun->SetGun(toLevel - 2);
    if (iKHands) {
      iKHands->isActive = true;
      iKHands->leftHandPoint = gun ? gun->LeftHandTR() : nullptr;
      iKHands->rightHandPoint = gun ? gun->RightHandTR() : nullptr;
    }
    if (batObject) batObject->SetActive(false);
    useWalkBack = true;
    return;
  }
  if (gun) gun->HideGun();
  if (iKHands) iKHands->isActive = false;
  // At level 0 both the gun and the bat are hidden.
  if (batObject) batObject->SetActive(toLevel == 1);
  useWalkBack = false;
}

void Player::OnEmptyTargets() {}

void Player::OnAttack(Character* character) {
  if (!isShooter)
    SetAnimatorTrigger("Attack");
  else if (gun)
    gun->Fire(character->transform().position());
}

void Player::OnAfterAttackDelay(Character* /*character*/) {
  if (SoundManager::instance) SoundManager::instance->PlayMeleeSound(transform().position());
}

void Player::OnDamage() { GameManager::Haptic(engine::HapticType::LightImpact); }

void Player::OnChangeStatus(Status status) {
  if (status == Status::Aim && isShooter && gun) gun->Aim();
  // A shooter rests through its gun and a melee player through the animator; a shooter without a
  // gun does nothing here.
  if (status == Status::Idle) {
    if (isShooter && gun)
      gun->Idle();
    else if (!isShooter)
      SetAnimatorTrigger("Idle");
  }
}

void Player::AfterDeathAnim() {}

void Player::OnDeath() {
  // Leave the zones before anything is dropped, so that no zone spends what the player carried.
  LeaveAllZones();
  if (thisRigidbody) thisRigidbody->SetKinematic(true);
  DropAllCoins();
  if (PlayerHeal::instance) PlayerHeal::instance->Play();
  if (SoundManager::instance) SoundManager::instance->PlayPlayerDeathSound();
  GameManager::Haptic(engine::HapticType::RigidImpact);
}

void Player::DropAllCoins() {
  CurrencyAnimator* animator = CurrencyAnimator::instance;
  // Without an animator nothing can be put on the ground, so the carried amounts are left
  // untouched.
  if (!animator) return;
  const glm::vec3 position = transform().position();
  for (Data::GameData::Currency kind : carriedKinds) {
    const char* key = Data::CurrencyName(kind);
    const int carried = Carried(key);
    // With 620 carried, 500 are dropped and 120 stay in the store; with 30 carried, all 30 are
    // dropped and 0 is stored.
    const int dropped = std::min(carried, dropLimit);
    for (int i = 0; i < dropped; ++i) animator->DropCurrency(position, kind);
    PlayerPrefsExtra::SetInt(key, carried - dropped);
  }
}

}  // namespace game
