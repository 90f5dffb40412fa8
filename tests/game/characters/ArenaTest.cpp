// Whole fights with live spotters: a friend against a zombie in melee and with a gun, and several
// against several, until one side is down.
#include <gtest/gtest.h>

#include <functional>

#include "game/audio/SoundManager.h"
#include "game/characters/CharacterSpotter.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "game/flow/EnemyField.h"
#include "game/flow/GameManager.h"
#include "tests/game/characters/Fighters.h"

namespace {

using game::Character;
using Status = game::Character::Status;

class ArenaTest : public ::testing::Test {
 protected:
  void Load(const std::vector<nlohmann::json>& objects) {
    game.Load(test::Arena(objects));
    test::LevelZombies(game.scene(), objects, 1);
    game.Step();
  }
  std::vector<Character*> All(const std::vector<std::string>& names) {
    std::vector<Character*> out;
    for (const std::string& n : names) out.push_back(game.scene().Find(n)->GetComponent<Character>());
    return out;
  }
  static bool AllDead(const std::vector<Character*>& side) {
    return std::all_of(side.begin(), side.end(), [](Character* c) { return c->CurrentStatus() == Status::Dead; });
  }
  // Nobody alive keeps a dead opponent in its list, and every survivor ends standing idle.
  static void ExpectSettled(const std::vector<Character*>& survivors) {
    for (Character* c : survivors) {
      EXPECT_EQ(c->CurrentStatus(), Status::Idle) << c->sceneObject().name;
      for (Character* spotted : c->spottedCharacters)
        EXPECT_NE(spotted->CurrentStatus(), Status::Dead) << c->sceneObject().name << " lists " << spotted->sceneObject().name;
    }
  }

  test::TestGame game;
};

TEST_F(ArenaTest, AMeleeFriendBeatsAZombie) {
  game::GameManager::Sound = true;
  Load({test::FriendFighter("Friend", {0, 0, 0}), test::Zombie("Zombie", {0, 0, 4})});
  game::Friend& hero = test::FriendNamed(game.scene(), "Friend");
  game::Enemy& zombie = test::EnemyNamed(game.scene(), "Zombie");
  hero.SetupFriend(3, 1);  // 100 a hit, with the bat
  ASSERT_TRUE(game.RunUntil([&] { return zombie.CurrentStatus() == Status::Dead; }, 10));
  EXPECT_EQ(hero.animator->TriggerCount("Attack"), 1);
  // The swing's blow sounds where the friend stands, and the zombie groans as it falls.
  engine::AudioSource* blow = game::SoundManager::instance->meleeSources.front();
  EXPECT_TRUE(blow->isPlaying());
  EXPECT_LT(glm::distance(blow->transform().position(), hero.transform().position()), 0.1f);
  auto& groans = game::SoundManager::instance->zombieSources;
  EXPECT_TRUE(std::any_of(groans.begin(), groans.end(), [&](engine::AudioSource* s) {
    return s->isPlaying() && glm::distance(s->transform().position(), zombie.transform().position()) < 0.1f;
  }));
  EXPECT_GE(zombie.animator->TriggerCount("Damage"), 1);
  EXPECT_EQ(game::CurrencyAnimator::instance->droppedCurrencies[0], 1);
  game.RunFor(1);
  ExpectSettled({&hero});
  EXPECT_TRUE(hero.spottedCharacters.empty());
  game.RunFor(4);
  EXPECT_FALSE(zombie.sceneObject().activeSelf());
  EXPECT_EQ(hero.CurrentStatus(), Status::Idle);
}

// A shooter fires from its reach, keeps its distance by backing off, and its hits land as its
// bullets arrive; the fight ends with one of the two down and the other idle.
TEST_F(ArenaTest, AShooterFightsAZombie) {
  Load({test::FriendFighter("Friend", {0, 0, 0}), test::Zombie("Zombie", {0, 0, 5.5f})});
  game::Friend& shooter = test::FriendNamed(game.scene(), "Friend");
  game::Enemy& zombie = test::EnemyNamed(game.scene(), "Zombie");
  shooter.SetupFriend(0, 4);  // the cannon: 30 a shot
  shooter.health = shooter.startHealth = 60;
  zombie.health = zombie.startHealth = 150;
  bool backedOff = false;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        glm::vec3 v = shooter.thisRigidBody->velocity();
        if (glm::dot(v, shooter.transform().forward()) < -0.1f) backedOff = true;
        return shooter.CurrentStatus() == Status::Dead || zombie.CurrentStatus() == Status::Dead;
      },
      20));
  EXPECT_TRUE(backedOff);
  EXPECT_GE(game::ObjectPool::instance->bulletIndex, 1);
  game.RunFor(1);
  ExpectSettled({shooter.CurrentStatus() == Status::Dead ? static_cast<Character*>(&zombie) : &shooter});
}

// Three friends against three zombies: the fight runs until one side is down; the other stands
// idle with nobody dead in its lists, and the fallen friends are back in the pool.
TEST_F(ArenaTest, SeveralAgainstSeveral) {
  Load({test::FriendFighter("F1", {-2, 0, 0}), test::FriendFighter("F2", {0, 0, 0}), test::FriendFighter("F3", {2, 0, 0}),
        test::Zombie("Z1", {-2, 0, 5}), test::Zombie("Z2", {0, 0, 5}), test::Zombie("Z3", {2, 0, 5})});
  test::FriendNamed(game.scene(), "F1").SetupFriend(1, 1);
  test::FriendNamed(game.scene(), "F2").SetupFriend(0, 2);
  test::FriendNamed(game.scene(), "F3").SetupFriend(2, 0);
  std::vector<Character*> friends = All({"F1", "F2", "F3"}), zombies = All({"Z1", "Z2", "Z3"});
  ASSERT_TRUE(game.RunUntil([&] { return AllDead(friends) || AllDead(zombies); }, 60));
  bool friendsWon = AllDead(zombies);
  game.RunFor(1);
  std::vector<Character*> survivors;
  for (Character* c : friendsWon ? friends : zombies)
    if (c->CurrentStatus() != Status::Dead) survivors.push_back(c);
  ASSERT_FALSE(survivors.empty());
  ExpectSettled(survivors);
  game.RunFor(4);
  auto& pooled = game::ObjectPool::instance->availableFriends;
  for (Character* c : friends)
    if (c->CurrentStatus() == Status::Dead) {
      EXPECT_FALSE(c->sceneObject().activeSelf());
      EXPECT_NE(std::find(pooled.begin(), pooled.end(), c), pooled.end()) << c->sceneObject().name;
    }
}

// A spotter switched off spots nothing; the opponent's own spotter still does.
TEST_F(ArenaTest, ASpotterSwitchedOffSpotsNothing) {
  game.Load(test::Arena({test::FriendFighter("Friend", {0, 0, 0}), test::Zombie("Zombie", {0, 0, 4})}));
  game.scene().Find("Friend/Spotter")->GetComponent<game::CharacterSpotter>()->TurnOff();
  game.Step(3);
  game::Friend& hero = test::FriendNamed(game.scene(), "Friend");
  game::Enemy& zombie = test::EnemyNamed(game.scene(), "Zombie");
  EXPECT_TRUE(hero.spottedCharacters.empty());
  EXPECT_EQ(zombie.spottedCharacters, std::vector<Character*>{&hero});
  game.scene().Find("Friend/Spotter")->GetComponent<game::CharacterSpotter>()->TurnOn();
  game.Step(3);
  EXPECT_EQ(hero.spottedCharacters, std::vector<Character*>{&zombie});
}

// A fighter's spotter is off while it lies dead; brought back (a zombie given its level again, a
// friend set up again), it spots at once the opponent still standing beside it.
TEST_F(ArenaTest, ADeadFightersSpotterIsOffUntilItComesBack) {
  struct Row {
    const char* fallen;
    const char* spotter;
    std::function<void(engine::Scene&)> bringBack;
  };
  const Row rows[] = {
      {"Zombie", "Zombie/Spotter", [](engine::Scene& s) { test::EnemyNamed(s, "Zombie").SetLevel(1); }},
      {"Friend", "Friend/Spotter", [](engine::Scene& s) { test::FriendNamed(s, "Friend").SetupFriend(0, 0); }},
  };
  for (const Row& row : rows) {
    game.Load(test::Arena({test::FriendFighter("Friend", {0, 0, 0}), test::Zombie("Zombie", {0, 0, 4})}));
    game.Step(3);
    auto& fallen = *game.scene().Find(row.fallen)->GetComponent<Character>();
    engine::Collider* spotter = game.scene().Find(row.spotter)->GetComponent<game::CharacterSpotter>()->thisCollider;
    ASSERT_EQ(fallen.spottedCharacters.size(), 1u) << row.fallen;
    Character* opponent = fallen.spottedCharacters.front();
    fallen.Kill(false);
    game.Step(3);
    EXPECT_FALSE(spotter->enabled()) << row.fallen;
    EXPECT_TRUE(fallen.spottedCharacters.empty()) << row.fallen;
    row.bringBack(game.scene());
    game.Step(3);
    EXPECT_TRUE(spotter->enabled()) << row.fallen;
    EXPECT_EQ(fallen.spottedCharacters, std::vector<Character*>{opponent}) << row.fallen;
  }
}

// A friend without opponents walks on to the nearest remaining enemy unit, and stands where it is
// when no unit is left.
TEST_F(ArenaTest, AFriendWithoutOpponentsWalksOnToTheNearestUnit) {
  game.Load(test::Arena({{{"name", "Field"},
                          {"components", {{{"type", "EnemyField"}}}},
                          {"children",
                           {{{"name", "Near"}, {"position", {6, 0, 8}}, {"components", {{{"type", "EnemyUnit"}}}}},
                            {{"name", "Far"}, {"position", {-20, 0, 20}}, {"components", {{{"type", "EnemyUnit"}}}}}}}},
                         test::FriendFighter("Friend", {0, 0, 0}),
                         test::Zombie("Zombie", {0, 0, -30})}));
  auto& field = *game.scene().Find("Field")->GetComponent<game::EnemyField>();
  field.StartField();
  game.Step();
  game::Friend& hero = test::FriendNamed(game.scene(), "Friend");
  game::Enemy& zombie = test::EnemyNamed(game.scene(), "Zombie");
  for (bool unitsLeft : {true, false}) {
    if (!unitsLeft) field.enemyUnits.clear();
    glm::vec3 start = hero.transform().position();
    hero.SpotCharacter(&zombie);
    hero.LoseCharacter(&zombie);
    EXPECT_EQ(hero.CurrentStatus(), Status::Idle);
    game.RunFor(8);
    glm::vec3 expected = unitsLeft ? glm::vec3(6, 0, 8) : start;
    EXPECT_LT(glm::distance(hero.transform().position(), expected), 0.2f) << "units left " << unitsLeft;
  }
}

}  // namespace
