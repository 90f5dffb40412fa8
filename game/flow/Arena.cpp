/*
 * Stages a fight between two sides and declares the winner. Awake sets peace, Start readies the
 * fighters and launches Direct, which calls StartFight after a delay and then alternates between
 * looking for a beaten side and sending idle friends on, until EndFight closes the fight. The
 * lists of friends and zombies keep their dead, so counts and rounds filter with Alive.
 * livingZombies is a snapshot of positions and has to be refilled before a round of SendFriend
 * calls.
 */
#include "game/flow/Arena.h"

#include <cstdio>
#include <limits>

#include "game/audio/SoundManager.h"
#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/characters/MoveScript.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/GameManager.h"
#include "platform/assets/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace game {

namespace {

using Status = Character::Status;

// A null pointer counts as not alive, so loops that filter with this need no check of their own.
bool Alive(const Character* character) { return character && character->CurrentStatus() != Status::Dead; }

}  // namespace

void Arena::FriendSlot::Describe(engine::Fields& f) { f("friendLevel", friendLevel)("gunLevel", gunLevel)("point", point); }

void Arena::ZombieGroup::Describe(engine::Fields& f) { f("level", level)("enemies", enemies); }

void Arena::Describe(engine::Fields& f) {
  f("friendSlots", friendSlots)("zombieGroups", zombieGroups)("fightStartDelay", fightStartDelay)("resultText", resultText);
}

void Arena::SetPeace(bool isPeace) {
  // The flag means "ignore", so peace is passed on unchanged: true switches the pair's collisions
  // off.
  engine::Physics::IgnoreLayerCollision(10, 10, isPeace);
  engine::Physics::IgnoreLayerCollision(14, 15, isPeace);
}

void Arena::Awake() {
  SetPeace(true);
  GameManager::CheckSettings();
}

void Arena::Start() {
  if (resultText) resultText->sceneObject().SetActive(false);
  for (ZombieGroup& group : zombieGroups) {
    for (Enemy* enemy : group.enemies) {
      enemy->SetLevel(group.level);
      if (enemy->MoveScript()) enemy->MoveScript()->WalkToAround(enemy->transform().position());
    }
  }
  // Without a pool the friends' list stays empty, and the first check in Direct gives the fight to
  // any living zombies.
  if (ObjectPool::instance) {
    for (FriendSlot& slot : friendSlots) {
      Friend* friendCharacter = ObjectPool::instance->GetFriend();
      // A slot without a point puts its friend at the origin, unrotated; glm::quat takes w first,
      // so (1, 0, 0, 0) is the identity.
      glm::vec3 place = slot.point ? slot.point->position() : glm::vec3(0);
      friendCharacter->transform().SetPositionAndRotation(place, slot.point ? slot.point->rotation() : glm::quat(1, 0, 0, 0));
      friendCharacter->sceneObject().SetActive(true);
      friendCharacter->SetupFriend(slot.friendLevel, slot.gunLevel);
      if (friendCharacter->MoveScript()) friendCharacter->MoveScript()->MoveTo(place, MoveScript::FinalState::Idle, true);
      friends.push_back(friendCharacter);
    }
  }
  size_t zombies = 0;
  for (const ZombieGroup& group : zombieGroups) zombies += group.enemies.size();
  livingZombies.reserve(zombies);
  FightRoutine = StartRoutine(Direct());
}

void Arena::OnPointerClick(const engine::PointerEventData&) {
  engine::Engine& engine = engine::Engine::Current();
  // A scene that is not in the list (a test's own fixture) has no index to load again.
  if (engine.sceneIndex() >= 0) engine.LoadScene(engine.sceneIndex());
}

engine::Routine Arena::Direct() {
  co_await engine::WaitSeconds(fightStartDelay);
  StartFight();
  while (true) {
    // The zombies are tested first, so if both sides are dead at the same check the friends win.
    // Deaths are noticed only here, about a quarter of a second late at worst.
    if (LivingZombies() == 0 || LivingFriends() == 0) {
      EndFight(LivingZombies() == 0 ? Outcome::FriendsWon : Outcome::ZombiesWon);
      co_return;
    }
    SendIdleFriends();
    co_await engine::WaitSeconds(sendInterval);
  }
}

void Arena::StartFight() {
  isFightActive = true;
  SetPeace(false);
  if (SoundManager::instance) SoundManager::instance->PlayFightStartSound();
  // The list is still empty at this point; without filling it first, SendFriend would find no
  // target.
  ListLivingZombies();
  // The opening round sends every living friend whatever its status, while later rounds pick only
  // the idle ones.
  for (Friend* friendCharacter : friends)
    if (Alive(friendCharacter)) SendFriend(*friendCharacter);
}

void Arena::SendIdleFriends() {
  // The zombies are listed once a round, and only when some friend stands idle: in a big fight
  // most rounds send nobody.
  bool listed = false;
  for (Friend* friendCharacter : friends) {
    if (!Alive(friendCharacter) || friendCharacter->CurrentStatus() != Status::Idle) continue;
    if (!listed) {
      ListLivingZombies();
      listed = true;
    }
    SendFriend(*friendCharacter);
  }
}

void Arena::ListLivingZombies() {
  livingZombies.clear();
  for (const ZombieGroup& group : zombieGroups)
    for (Enemy* enemy : group.enemies)
      if (Alive(enemy)) livingZombies.push_back(enemy->transform().position());
}

void Arena::SendFriend(Friend& friendCharacter) {
  // The nearest; on equal distances the first listed.
  const glm::vec3 position = friendCharacter.transform().position();
  // This points into livingZombies, so the list must not be changed between the search and the use
  // of the result.
  const glm::vec3* closest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const glm::vec3& zombie : livingZombies) {
    float distance = glm::distance(zombie, position);
    if (distance < best) {
      best = distance;
      closest = &zombie;
    }
  }
  if (closest && friendCharacter.MoveScript())
    friendCharacter.MoveScript()->MoveTo(*closest, MoveScript::FinalState::Idle, false);
}

void Arena::EndFight(Outcome result) {
  isFightActive = false;
  outcome = result;
  SetPeace(true);
  // One counter serves both sides: the fight ends only when a side has nobody left, so the sum is
  // the winner's number. FullStop keeps the survivors from walking on.
  int survivors = 0;
  for (Friend* friendCharacter : friends) {
    if (!Alive(friendCharacter)) continue;
    friendCharacter->FullStop();
    ++survivors;
  }
  for (ZombieGroup& group : zombieGroups) {
    for (Enemy* enemy : group.enemies) {
      if (!Alive(enemy)) continue;
      enemy->FullStop();
      ++survivors;
    }
  }
  bool friendsWon = result == Outcome::FriendsWon;
  if (SoundManager::instance) {
    if (friendsWon)
      SoundManager::instance->PlayVictorySound();
    else
      SoundManager::instance->PlayFightEndSound();
  }
  if (resultText) {
    resultText->text = friendsWon ? "FRIENDS WIN" : "ZOMBIES WIN";
    resultText->sceneObject().SetActive(true);
  }
  char line[96];
  // The size limit makes snprintf cut a longer text to fit the buffer, with its end mark included.
  std::snprintf(line, sizeof line, "arena: %s with %d left after %.1f s", friendsWon ? "the friends won" : "the zombies won",
                survivors, engine::Time::time());
  engine::Log::Debug(line);
}

// The status of every friend is read anew at each call, so no counter has to be kept in step with
// deaths.
int Arena::LivingFriends() const {
  int count = 0;
  for (const Friend* friendCharacter : friends) count += Alive(friendCharacter) ? 1 : 0;
  return count;
}

int Arena::LivingZombies() const {
  int count = 0;
  for (const ZombieGroup& group : zombieGroups)
    for (const Enemy* enemy : group.enemies) count += Alive(enemy) ? 1 : 0;
  return count;
}

}  // namespace game
