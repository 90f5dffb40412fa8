#include "game/flow/Arena.h"

#include <array>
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

// The authored layers and, for each, the layers it touches. Layers outside the table (the ground
// and the rag-doll limbs lie on 0) touch the three body layers and nothing else of the table.
constexpr int firstTableLayer = 8, lastTableLayer = 17;
constexpr std::array<std::uint32_t, lastTableLayer - firstTableLayer + 1> touches = {
    1u << 9 | 1u << 10 | 1u << 11,  // 8: the player's body and trigger volume
    1u << 8 | 1u << 9 | 1u << 10,   // 9: zombie bodies
    1u << 8 | 1u << 9 | 1u << 10,   // 10: friend bodies
    1u << 8,                        // 11: zones and pick-ups
    1u << 13,                       // 12: the player's spotter
    1u << 12,                       // 13: zombies' colliders the player spots
    1u << 15,                       // 14: fight spotters
    1u << 14,                       // 15: fight targets
    1u << 17,                       // 16: zombies' player-seeking spotters
    1u << 16,                       // 17: the player's collider zombies spot
};
constexpr int lastBodyLayer = 10;

bool InTable(int layer) { return layer >= firstTableLayer && layer <= lastTableLayer; }

bool Alive(const Character* character) { return character && character->CurrentStatus() != Status::Dead; }

}  // namespace

void Arena::FriendSlot::Describe(engine::Fields& f) { f("friendLevel", friendLevel)("gunLevel", gunLevel)("point", point); }

void Arena::ZombieGroup::Describe(engine::Fields& f) { f("level", level)("enemies", enemies); }

void Arena::Describe(engine::Fields& f) {
  f("friendSlots", friendSlots)("zombieGroups", zombieGroups)("fightStartDelay", fightStartDelay)("resultText", resultText);
}

void Arena::ApplyLayerTable() {
  for (int a = firstTableLayer; a <= lastTableLayer; ++a) {
    for (int b = 0; b < engine::Physics::LayerCount; ++b) {
      bool touch = InTable(b) ? (touches[a - firstTableLayer] >> b & 1u) != 0 : a <= lastBodyLayer;
      engine::Physics::IgnoreLayerCollision(a, b, !touch);
    }
  }
  SetPeace(true);
}

void Arena::SetPeace(bool isPeace) {
  engine::Physics::IgnoreLayerCollision(10, 10, isPeace);
  engine::Physics::IgnoreLayerCollision(14, 15, isPeace);
}

void Arena::Awake() {
  ApplyLayerTable();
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
  if (ObjectPool::instance) {
    for (FriendSlot& slot : friendSlots) {
      Friend* friendCharacter = ObjectPool::instance->GetFriend();
      glm::vec3 place = slot.point ? slot.point->position() : glm::vec3(0);
      friendCharacter->transform().SetPositionAndRotation(place, slot.point ? slot.point->rotation() : glm::quat(1, 0, 0, 0));
      friendCharacter->sceneObject().SetActive(true);
      friendCharacter->SetupFriend(slot.friendLevel, slot.gunLevel);
      if (friendCharacter->MoveScript()) friendCharacter->MoveScript()->MoveTo(place, MoveScript::FinalState::Idle, true);
      friends.push_back(friendCharacter);
    }
  }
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
  for (Friend* friendCharacter : friends)
    if (Alive(friendCharacter)) SendFriend(*friendCharacter);
}

void Arena::SendIdleFriends() {
  for (Friend* friendCharacter : friends)
    if (Alive(friendCharacter) && friendCharacter->CurrentStatus() == Status::Idle) SendFriend(*friendCharacter);
}

void Arena::SendFriend(Friend& friendCharacter) {
  Enemy* zombie = ClosestLivingZombie(friendCharacter.transform().position());
  if (zombie && friendCharacter.MoveScript())
    friendCharacter.MoveScript()->MoveTo(zombie->transform().position(), MoveScript::FinalState::Idle, false);
}

void Arena::EndFight(Outcome result) {
  isFightActive = false;
  outcome = result;
  SetPeace(true);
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
  std::snprintf(line, sizeof line, "arena: %s with %d left after %.1f s", friendsWon ? "the friends won" : "the zombies won",
                survivors, engine::Time::time());
  engine::Log::Debug(line);
}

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

Enemy* Arena::ClosestLivingZombie(glm::vec3 position) const {
  Enemy* closest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const ZombieGroup& group : zombieGroups) {
    for (Enemy* enemy : group.enemies) {
      if (!Alive(enemy)) continue;
      float distance = glm::distance(enemy->transform().position(), position);
      if (distance < best) {
        best = distance;
        closest = enemy;
      }
    }
  }
  return closest;
}

}  // namespace game
