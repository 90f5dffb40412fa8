/*
 * Runs friend production as one repeating routine. Activation stores the level, the field and the
 * delay, then starts the routine; the field's fight events stop it and start it again. Each pass
 * waits for room on the field, takes a friend from the pool, places it, sets it up and hands it to
 * the field. The field pointer is cached by Activation, so production cannot start before that
 * call.
 */
#include "game/economy/Lab.h"

#include "game/audio/SoundManager.h"
#include "game/characters/Friend.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/PercentBar.h"
#include "game/flow/Field.h"
#include "platform/assets/Fields.h"
#include "platform/core/Time.h"

namespace game {

void Lab::Describe(engine::Fields& f) {
  Property::Describe(f);
  f("SpawnFriendType", SpawnFriendType)("startProductionDelay", startProductionDelay)("productionDelayStep", productionDelayStep);
  f.Required("SpawnPoint", SpawnPoint)("activationParticleSystem", activationParticleSystem)("spawnParticleSystem",
                                                                                             spawnParticleSystem);
  f.Required("percentBar", percentBar)("levelObjects", levelObjects)("iconsObjects", iconsObjects);
}

void Lab::OnDestroy() {
  // The field may be gone already when the whole scene unloads; it clears its instance then.
  if (isNotFirstActivation && field && Field::instance == field) {
    field->onFightStart.Unsubscribe(this, &Lab::StopProduction);
    field->onFightEnd.Unsubscribe(this, &Lab::StartProduction);
  }
}

void Lab::OnBlockUpgrade() {}

void Lab::Activation(int toLevel, bool isFirstTime) {
  level = toLevel;
  field = Field::instance;
  // With the default values, level 3 gives 2 + 0.2 * 3 = 2.6 seconds.
  productionDelay = startProductionDelay + productionDelayStep * static_cast<float>(toLevel);
  if (!isFirstTime) {
    if (activationParticleSystem) activationParticleSystem->Play();
    if (SoundManager::instance) SoundManager::instance->PlayLabSound();
  }
  StartProduction();
  // Activation may run again for a higher level, and a second subscription must not be added. The
  // flag is set only once a field was there to subscribe to, so a later activation can still do
  // it.
  if (!isNotFirstActivation && field) {
    field->onFightStart.Subscribe(this, &Lab::StopProduction);
    field->onFightEnd.Subscribe(this, &Lab::StartProduction);
    isNotFirstActivation = true;
  }
  ShowOnly(levelObjects, level);
  ShowOnly(iconsObjects, level);
}

void Lab::ShowOnly(const std::vector<engine::SceneObject*>& objects, int index) {
  // A level past the last look keeps the one shown.
  if (index < 0 || index >= static_cast<int>(objects.size())) return;
  for (engine::SceneObject* object : objects)
    if (object) object->SetActive(false);
  if (objects[index]) objects[index]->SetActive(true);
}

std::pair<int, int> Lab::FriendLevels(FriendType type, int labLevel) {
  switch (type) {
    case FriendType::FirstLine:
      return {labLevel, 1};
    case FriendType::SecondLine:
      // The gun level starts at 2: lab level 0 gives {0, 2} and lab level 3 gives {0, 5}.
      return {0, labLevel + 2};
    case FriendType::Power:
      return {Friend::powerLevel, 0};
  }
  return {0, 0};
}

void Lab::StartProduction() {
  if (!field || field->IsFightActive()) return;
  // An upgrade can arrive while the routine runs; without this stop two loops would produce side
  // by side.
  StopRoutine(ProductionCor);
  ProductionCor = StartRoutine(ProductionAnim());
}

void Lab::StopProduction() { StopRoutine(ProductionCor); }

engine::Routine Lab::ProductionAnim() {
  co_await engine::WaitSeconds(firstFriendDelay);
  while (true) {
    while (field->IsFull()) co_await engine::NextFrame();
    ProduceFriend();
    float elapsed = 0;
    while (elapsed < productionDelay) {
      elapsed += engine::Time::deltaTime();
      // The last step can pass the end, as with 2.01 / 2 = 1.005; SetPercent clamps it to a full
      // bar.
      percentBar->SetPercent(elapsed / productionDelay);
      co_await engine::NextFrame();
    }
  }
}

void Lab::ProduceFriend() {
  Friend* made = ObjectPool::instance->GetFriend();
  made->transform().SetPositionAndRotation(SpawnPoint->position(), SpawnPoint->rotation());
  if (spawnParticleSystem) spawnParticleSystem->Play();
  if (SoundManager::instance) SoundManager::instance->PlayFriendSpawnSound();
  made->sceneObject().SetActive(true);
  const auto [friendLevel, gunLevel] = FriendLevels(SpawnFriendType, level);
  made->SetupFriend(friendLevel, gunLevel);
  field->AddFriend(made);
}

}  // namespace game
