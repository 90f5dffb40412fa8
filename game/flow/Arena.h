#pragma once
// The arena: a line of friends of every kind against zombie groups of every level on open ground,
// for watching and tuning fights. At the first frame the friends come from the object pool and are
// set up as labs make them, and each zombie gets its group's level and wanders at its post as an
// enemy unit would have it do. A moment later the fight starts by itself: the fight layers are
// switched on and the friends walk towards the zombies. There is no enemy field here, so the
// director itself sends every idle friend on towards the nearest living zombie. The fight ends when
// one side is all dead; a tap anywhere reloads the scene for a fresh one.
//
// Nothing here writes the player's save: there is no enemy field keeping a kill record, no base
// field and no currency animator.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace game {

class Enemy;
class Friend;

class Arena : public engine::Component, public engine::IPointerClickHandler {
 public:
  enum class Outcome : std::int32_t { Undecided = 0, FriendsWon = 1, ZombiesWon = 2 };

  /// One place on the friends' line and the kind of friend that stands there.
  struct FriendSlot {
    int friendLevel = 0;
    int gunLevel = 0;
    engine::Transform* point = nullptr;
    void Describe(engine::Fields& f);
  };

  /// Zombies placed in the scene that all get one level.
  struct ZombieGroup {
    int level = 1;
    std::vector<Enemy*> enemies;
    void Describe(engine::Fields& f);
  };

  /// Seconds between two rounds of sending idle friends on.
  static constexpr float sendInterval = 0.25f;

  std::vector<FriendSlot> friendSlots;
  std::vector<ZombieGroup> zombieGroups;
  /// Seconds from the first frame to the start of the fight.
  float fightStartDelay = 1;
  /// Shows who won; hidden until then.
  engine::Text* resultText = nullptr;

  /// The friends taken from the pool, in slot order.
  std::vector<Friend*> friends;
  bool isFightActive = false;
  Outcome outcome = Outcome::Undecided;
  engine::RoutineHandle FightRoutine;

  /// Creation: peace, as the base field makes it, and the player's sound switch.
  void Awake() override;
  /// First frame: sets up every fighter and starts the countdown to the fight.
  void Start() override;
  void Describe(engine::Fields& f) override;
  /// A tap anywhere: the scene again, with fresh fighters.
  void OnPointerClick(const engine::PointerEventData& data) override;

  int LivingFriends() const;
  int LivingZombies() const;

 private:
  /// Peace switches off collisions of friends among themselves and of fight spotters with fight
  /// targets; a fight switches them on.
  static void SetPeace(bool isPeace);
  engine::Routine Direct();
  void StartFight();
  /// A living friend that stands idle walks towards the nearest living zombie.
  void SendIdleFriends();
  /// Walks the friend towards the nearest zombie of livingZombies; nothing when there is none.
  void SendFriend(Friend& friendCharacter);
  void EndFight(Outcome result);
  /// Lists where the living zombies stand now, in group order, for a round of sending.
  void ListLivingZombies();

  /// Where each living zombie stood when the round of sending began; kept between rounds, with
  /// room for every zombie of the groups.
  std::vector<glm::vec3> livingZombies;
};

}  // namespace game
