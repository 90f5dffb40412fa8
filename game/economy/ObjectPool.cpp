/*
 * Fills the pools in Awake, then lends objects by taking the front of a list and appending on
 * return. The Make functions do not list what they make as available: the caller either appends
 * the object or hands it straight out. Bullet effects work differently, staying in their vector
 * while a wrapping index picks the next one. Health bars also pass through the HealthBarManager,
 * which gets a bar when it is taken and loses it when it is saved.
 */
#include "game/economy/ObjectPool.h"

#include <algorithm>
#include <cstdio>

#include "game/characters/Friend.h"
#include "game/economy/Currency.h"
#include "game/economy/HealthBar.h"
#include "game/economy/HealthBarManager.h"
#include "platform/assets/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace game {

ObjectPool* ObjectPool::instance = nullptr;

namespace {

// Takes the front of an available list (the object returned longest ago); nullptr when empty.
template <class T>
T* TakeFront(std::vector<T*>& available) {
  // Taking from the front shifts the remaining pointers down, so the cost grows with the list, but
  // the vector keeps its capacity.
  if (available.empty()) return nullptr;
  T* front = available.front();
  available.erase(available.begin());
  return front;
}

template <class T>
bool Contains(const std::vector<T*>& list, const T* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

void ObjectPool::Describe(engine::Fields& f) {
  f("currencySpawnAmount", currencySpawnAmount).Required("currencyTemplate", currencyTemplate);
  f("friendSpawnAmount", friendSpawnAmount).Required("friendTemplate", friendTemplate);
  f("bulletSpawnAmount", bulletSpawnAmount)("bulletSpeed", bulletSpeed).Required("bulletTemplate", bulletTemplate);
  f("bloodParticleSystems", bloodParticleSystems);
  f("healthBarSpawnAmount", healthBarSpawnAmount).Required("healthBarTemplate", healthBarTemplate);
  f.Required("healthBarCanvasTemplate", healthBarCanvasTemplate)("mainCameraTransform", mainCameraTransform);
}

void ObjectPool::Awake() {
  // Set before anything is instantiated, so code that runs while the objects are made can already
  // find the pool.
  instance = this;

  availableCurrencies.clear();
  spawnedCurrencies.clear();
  // A negative amount would become a huge size_t in the cast, so it counts as 0 here; the loop
  // below then makes nothing either.
  availableCurrencies.reserve(static_cast<size_t>(std::max(0, currencySpawnAmount)));
  spawnedCurrencies.reserve(static_cast<size_t>(std::max(0, currencySpawnAmount)));
  for (int i = 0; i < currencySpawnAmount; ++i) availableCurrencies.push_back(MakeCurrency());

  availableFriends.clear();
  // This count starts over with the list, while friendsSpawned runs on, so friend names keep
  // counting up.
  friendsMade = 0;
  availableFriends.reserve(static_cast<size_t>(std::max(0, friendSpawnAmount)));
  for (int i = 0; i < friendSpawnAmount; ++i) availableFriends.push_back(MakeFriend());

  bulletIndex = 0;
  bulletsSpawned = 0;
  bulletParticleSystems.clear();
  bulletParticleSystems.reserve(static_cast<size_t>(std::max(0, bulletSpawnAmount)));
  for (int i = 0; i < bulletSpawnAmount; ++i) bulletParticleSystems.push_back(MakeBullet());

  availableHealthBars.clear();
  availableHealthBars.reserve(static_cast<size_t>(std::max(0, healthBarSpawnAmount)));
  healthBarManager = &sceneObject().scene().CreateObject("HealthBarManager").AddComponent<HealthBarManager>();
  healthBarManager->healthBars.reserve(static_cast<size_t>(std::max(0, healthBarSpawnAmount)));
  healthBarManager->attachedTransforms.reserve(static_cast<size_t>(std::max(0, healthBarSpawnAmount)));
  // The first canvas must exist before the loop below, because MakeHealthBar hangs its bars under
  // healthBarParent.
  healthBarParent = &engine::Instantiate(*healthBarCanvasTemplate).transform;
  canvasIndex = 0;
  for (int i = 0; i < healthBarSpawnAmount; ++i) availableHealthBars.push_back(MakeHealthBar());
}

void ObjectPool::OnDestroy() {
  // A newer pool may have registered itself already; its entry must survive this one's
  // destruction.
  if (instance == this) instance = nullptr;
}

Currency* ObjectPool::MakeCurrency() {
  Currency* currency = engine::Instantiate(*currencyTemplate).GetComponent<Currency>();
  currency->DeActivate();
  spawnedCurrencies.push_back(currency);
  // Every currency made may come back to the pool: its room is made with it, not at its return.
  availableCurrencies.reserve(spawnedCurrencies.capacity());
  return currency;
}

Friend* ObjectPool::MakeFriend() {
  engine::SceneObject& object = engine::Instantiate(*friendTemplate);
  char number[16];
  // Numbers start at 1, so the first friend is "Friend 00001". Past 99999 the number simply grows
  // longer, and 16 characters hold any int.
  std::snprintf(number, sizeof number, "%05d", friendsSpawned);
  object.name = std::string("Friend ") + number;
  ++friendsSpawned;
  ++friendsMade;
  // Every friend made may come back to the pool: its room is made with it, not at its return.
  if (availableFriends.capacity() < static_cast<size_t>(friendsMade))
    availableFriends.reserve(2 * static_cast<size_t>(friendsMade));
  Friend* friendCharacter = object.GetComponent<Friend>();
  friendCharacter->Activate(false, true);
  return friendCharacter;
}

engine::ParticleEffect* ObjectPool::MakeBullet() {
  engine::ParticleEffect* effect =
      engine::Instantiate(*bulletTemplate, &transform()).GetComponentInChildren<engine::ParticleEffect>(true);
  effect->startSpeed = bulletSpeed;
  ++bulletsSpawned;
  return effect;
}

HealthBar* ObjectPool::MakeHealthBar() {
  // A new canvas is started once ten bars hang on the current one: 25 bars end up on three
  // canvases holding 10, 10 and 5.
  if (canvasIndex >= canvasLimit) {
    healthBarParent = &engine::Instantiate(*healthBarCanvasTemplate).transform;
    canvasIndex = 0;
  }
  engine::SceneObject& object = engine::Instantiate(*healthBarTemplate, healthBarParent);
  ++canvasIndex;
  // A pool authored in a template cannot link the scene's camera; the main camera stands in.
  const engine::Camera* camera = mainCameraTransform ? mainCameraTransform : engine::Camera::main();
  // Set once, when the bar is made: the manager changes only a bar's position, so later camera
  // turns are not followed here.
  if (camera) object.transform.SetRotation(camera->transform().rotation());
  object.SetActive(false);
  return object.GetComponent<HealthBar>();
}

Currency* ObjectPool::GetCurrency() {
  Currency* currency = TakeFront(availableCurrencies);
  return currency ? currency : MakeCurrency();
}

void ObjectPool::SaveCurrency(Currency* currency) {
  currency->DeActivate();
  // Returned twice, it would be handed out twice.
  if (!Contains(availableCurrencies, currency)) availableCurrencies.push_back(currency);
}

Friend* ObjectPool::GetFriend() {
  Friend* friendCharacter = TakeFront(availableFriends);
  return friendCharacter ? friendCharacter : MakeFriend();
}

void ObjectPool::SaveFriend(Friend* friendCharacter) {
  friendCharacter->sceneObject().SetActive(false);
  if (!Contains(availableFriends, friendCharacter)) availableFriends.push_back(friendCharacter);
}

// Compares against friends made, including those out in play, not against those available. With 5
// made and 3 of them in play, a count of 8 makes 3 more. MakeFriend raises friendsMade, which ends
// the loop.
void ObjectPool::ReserveFriends(int count) {
  while (friendsMade < count) availableFriends.push_back(MakeFriend());
}

float ObjectPool::PlayBullet(glm::vec3 bulletStartPosition, glm::vec3 bulletEndPosition) {
  float distance = glm::distance(bulletStartPosition, bulletEndPosition);
  if (!bulletParticleSystems.empty()) {
    engine::ParticleEffect* effect = bulletParticleSystems[static_cast<size_t>(bulletIndex)];
    engine::Transform& shot = effect->transform();
    // A shot of no length keeps the facing the effect had.
    shot.SetPositionAndRotation(bulletStartPosition,
                                engine::LookRotation(bulletEndPosition - bulletStartPosition, {0, 1, 0}, shot.rotation()));
    // Uses 80% of the distance, and the effect's x scale counts as extra speed. For 60 units at
    // speed 120 and scale 1 this is 48 / 120 = 0.4 seconds; at scale 2 it is 0.2.
    effect->startLifetime = distance * 0.8f / (bulletSpeed * shot.localScale.x);
    effect->Play();
    // With 10 effects, index 9 is followed by 0. The check for an empty vector also keeps this
    // from dividing by zero.
    bulletIndex = (bulletIndex + 1) % static_cast<int>(bulletParticleSystems.size());
  }
  // Computed even when there are no effects, so the caller still gets a time to wait. For 60 units
  // at speed 120 it is 54 / 120 = 0.45 seconds.
  return distance * 0.9f / bulletSpeed;
}

void ObjectPool::PlayBlood(BloodType bloodType, glm::vec3 bloodPosition, glm::quat bloodRotation) {
  // A negative value turns into a huge index in this cast, so the single upper bound check below
  // rejects both ends.
  auto index = static_cast<size_t>(bloodType);
  if (index >= bloodParticleSystems.size() || !bloodParticleSystems[index]) return;
  engine::ParticleEffect* effect = bloodParticleSystems[index];
  effect->transform().SetPositionAndRotation(bloodPosition, bloodRotation);
  effect->Play();
}

HealthBar* ObjectPool::GetHealthBar(engine::Transform* attachedTransform) {
  HealthBar* healthBar = TakeFront(availableHealthBars);
  if (!healthBar) healthBar = MakeHealthBar();
  // Reused and newly made bars are both registered here, which starts the following before the
  // caller has activated the bar.
  healthBarManager->AddHealthBar(healthBar, attachedTransform);
  return healthBar;
}

void ObjectPool::SaveHealthBar(HealthBar* healthBar) {
  // Checked first, so that a second return changes nothing and the bar cannot be listed, and later
  // lent, twice.
  if (Contains(availableHealthBars, healthBar)) return;
  healthBar->sceneObject().SetActive(false);
  healthBarManager->RemoveHealthBar(healthBar);
  availableHealthBars.push_back(healthBar);
}

}  // namespace game
