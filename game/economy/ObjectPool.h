#pragma once
// Everything the game shows in numbers is made at start-up and recycled, never destroyed:
// currency pick-ups, friends, bullet effects, blood effects and floating health bars. Taking
// always returns the front of a list (the object returned longest ago); returning appends at the
// back; an empty list makes a new object on the spot, so a pool grows to the most used at once.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"

namespace game {

class Currency;
class Friend;
class HealthBar;
class HealthBarManager;

class ObjectPool : public engine::Component {
 public:
  enum class BloodType : std::int32_t { Friend = 0, Enemy = 1 };
  static constexpr int canvasLimit = 10;
  static ObjectPool* instance;

  int currencySpawnAmount = 0;
  const engine::ObjectTemplate* currencyTemplate = nullptr;
  std::vector<Currency*> availableCurrencies;
  std::vector<Currency*> spawnedCurrencies;

  int friendSpawnAmount = 0;
  const engine::ObjectTemplate* friendTemplate = nullptr;
  int friendsSpawned = 1;
  std::vector<Friend*> availableFriends;

  int bulletSpawnAmount = 10;
  float bulletSpeed = 120;
  const engine::ObjectTemplate* bulletTemplate = nullptr;
  int bulletIndex = 0;
  int bulletsSpawned = 0;
  std::vector<engine::ParticleEffect*> bulletParticleSystems;

  /// One blood effect per BloodType.
  std::vector<engine::ParticleEffect*> bloodParticleSystems;

  int healthBarSpawnAmount = 0;
  const engine::ObjectTemplate* healthBarTemplate = nullptr;
  const engine::ObjectTemplate* healthBarCanvasTemplate = nullptr;
  engine::Camera* mainCameraTransform = nullptr;
  HealthBarManager* healthBarManager = nullptr;
  std::vector<HealthBar*> availableHealthBars;
  engine::Transform* healthBarParent = nullptr;
  int canvasIndex = 0;

  /// Creation: registers the instance and makes every pooled object in its authored count.
  void Awake() override;
  void OnDestroy() override;
  void Describe(engine::Fields& f) override;

  /// The oldest available currency, or a new inactive one when none is available.
  Currency* GetCurrency();
  /// Deactivates the currency and makes it available again.
  void SaveCurrency(Currency* currency);
  /// The oldest available friend, or a new switched-off one when none is available.
  Friend* GetFriend();
  /// Makes the friend's object inactive and available again.
  void SaveFriend(Friend* friendCharacter);
  /// Makes switched-off friends until the pool has made at least count in all, so that play
  /// using that many at once takes them all from the pool.
  void ReserveFriends(int count);
  /// Shows one bullet flying from start to end (the ring's next effect, even if it still plays);
  /// returns its flight time in seconds.
  float PlayBullet(glm::vec3 bulletStartPosition, glm::vec3 bulletEndPosition);
  /// Moves the one blood effect of bloodType to the position and rotation and plays it again.
  void PlayBlood(BloodType bloodType, glm::vec3 bloodPosition, glm::quat bloodRotation);
  /// A bar (inactive until the caller activates it) that follows attachedTransform.
  HealthBar* GetHealthBar(engine::Transform* attachedTransform);
  /// Hides and detaches the bar; a bar already available is ignored.
  void SaveHealthBar(HealthBar* healthBar);

 private:
  /// An inactive currency, also listed in spawnedCurrencies.
  Currency* MakeCurrency();
  /// A switched-off friend named "Friend " and its five-digit number.
  Friend* MakeFriend();
  engine::ParticleEffect* MakeBullet();
  /// An inactive bar on the current canvas, or on a new one when the current one is full.
  HealthBar* MakeHealthBar();

  int friendsMade = 0;
};

}  // namespace game
