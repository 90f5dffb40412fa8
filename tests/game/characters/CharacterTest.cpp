// The character core between a zombie and friends: target choice, the approach and its give-up,
// the reach rule, reload spreads, hits landing after their delay, the hit flash, death with its
// throw and sinking body, and the spotted lists a death or a deactivation leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtx/norm.hpp>

#include "game/characters/MoveScript.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "tests/game/characters/Fighters.h"

namespace {

using game::Character;
using game::Enemy;
using game::Friend;
using Status = game::Character::Status;

using CharacterTest = test::FightArena;

bool SameRun(engine::RoutineHandle a, engine::RoutineHandle b) { return a.index == b.index && a.generation == b.generation; }

// On equal distances the earliest spotted wins; a later one replaces it only when strictly closer.
TEST_F(CharacterTest, TargetIsTheNearestAndTheEarliestSpottedOnTies) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {5, 0, 0}), test::FriendFighter("B", {-5, 0, 0}),
        test::FriendFighter("C", {0, 0, 4.9f}), test::FriendFighter("Far", {0, 0, -20})});
  struct Row {
    std::vector<std::string> order;
    std::string expected;
  };
  for (const Row& row : {Row{{"A", "B"}, "A"}, Row{{"B", "A"}, "B"}, Row{{"A", "B", "C"}, "C"}, Row{{"C", "A", "B"}, "C"}}) {
    Enemy& zombie = Z();
    // The first spot searches at once; the others join the list, and losing the first target
    // searches among them.
    zombie.SpotCharacter(&F("Far"));
    for (const std::string& name : row.order) zombie.SpotCharacter(&F(name));
    zombie.LoseCharacter(&F("Far"));
    EXPECT_EQ(zombie.targetCharacter, &F(row.expected)) << row.order[0] << " first";
    EXPECT_EQ(zombie.CurrentStatus(), Status::Aim);
    for (const std::string& name : row.order) zombie.LoseCharacter(&F(name));
    EXPECT_EQ(zombie.CurrentStatus(), Status::Idle);
  }
}

TEST_F(CharacterTest, SpottingTwiceListsOnceAndLosingAStrangerChangesNothing) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {5, 0, 0}), test::FriendFighter("B", {-5, 0, 0})});
  Enemy& zombie = Z();
  zombie.SpotCharacter(&F("A"));
  zombie.SpotCharacter(&F("A"));
  EXPECT_EQ(zombie.spottedCharacters.size(), 1u);
  engine::RoutineHandle approach = zombie.FightRoutine;
  zombie.LoseCharacter(&F("B"));
  EXPECT_EQ(zombie.spottedCharacters.size(), 1u);
  EXPECT_EQ(zombie.targetCharacter, &F("A"));
  EXPECT_TRUE(SameRun(zombie.FightRoutine, approach));
}

// A spotted opponent marked dead without dying (as a unit does for the kill record) is dropped by
// the next search, never chosen.
TEST_F(CharacterTest, ASearchDropsDeadOpponentsBeforeChoosing) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("Near", {2, 0, 0}), test::FriendFighter("Far", {-5, 0, 0})});
  Enemy& zombie = Z();
  zombie.SpotCharacter(&F("Far"));
  zombie.SpotCharacter(&F("Near"));
  F("Near").ChangeStatusOnly(Status::Dead);
  zombie.LoseCharacter(&F("Far"));
  EXPECT_TRUE(zombie.spottedCharacters.empty());
  EXPECT_EQ(zombie.targetCharacter, nullptr);
  EXPECT_EQ(zombie.CurrentStatus(), Status::Idle);
}

// A target kept just out of reach is followed for five 0.1 s waits, then searched again (and
// chosen again, being the only one).
TEST_F(CharacterTest, TheChaseSearchesAgainAfterFiveWaitsOutOfReach) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {4, 0, 0})});
  Enemy& zombie = Z();
  Friend& runner = F("A");
  zombie.SpotCharacter(&runner);
  std::vector<double> searches;
  engine::RoutineHandle approach = zombie.FightRoutine;
  for (int frame = 0; frame < 150; ++frame) {
    // Out of reach by more than the follower covers in a frame's physics ticks.
    runner.transform().SetPosition(At(zombie) + glm::vec3(zombie.attackDistance + 0.2f, 0, 0));
    game.Step();
    if (!SameRun(zombie.FightRoutine, approach)) {
      approach = zombie.FightRoutine;
      searches.push_back(engine::Time::time());
    }
    EXPECT_EQ(zombie.targetCharacter, &runner);
  }
  ASSERT_GE(searches.size(), 4u);
  for (size_t i = 1; i < searches.size(); ++i) EXPECT_NEAR(searches[i] - searches[i - 1], 0.5, 0.04);
  EXPECT_EQ(zombie.CurrentStatus(), Status::Aim);
}

// While reloaded, the fight goes on against a target nearer than 1.1 x attackDistance; at 1.1 x
// or beyond the search runs again.
TEST_F(CharacterTest, AFightReachesToJustUnderElevenTenthsOfTheAttackDistance) {
  struct Row {
    float factor;
    bool attacks;
  };
  for (Row row : {Row{1.09f, true}, Row{1.11f, false}}) {
    Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 1})});
    Enemy& zombie = Z();
    Friend& target = F("A");
    target.health = 1000;
    zombie.SpotCharacter(&target);
    ASSERT_TRUE(game.RunUntil([&] { return Triggers(zombie, "Attack") == 1; }, 1));
    target.transform().SetPosition(At(zombie) + glm::vec3(0, 0, zombie.attackDistance * row.factor));
    game.RunFor(zombie.attackReloadTime + 0.1f);
    EXPECT_EQ(Triggers(zombie, "Attack"), row.attacks ? 2 : 1) << row.factor;
    EXPECT_EQ(zombie.CurrentStatus(), row.attacks ? Status::Fight : Status::Aim) << row.factor;
  }
}

// Every reload lasts attackReloadTime x a factor in [1 - offset, 1 + offset], and the next attack
// comes when it is over.
TEST_F(CharacterTest, ReloadsSpreadAcrossTheirWholeRange) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {0, 0, 1})});
  Enemy& zombie = Z();
  Friend& target = F("A");
  target.health = 1e6f;
  zombie.attackReloadTime = 2;
  zombie.attackReloadTimeOffset = 0.25f;
  zombie.SpotCharacter(&target);
  std::vector<float> reloads;
  std::vector<double> attacks;
  int seen = 0;
  for (int frame = 0; frame < 60 * 60; ++frame) {
    game.Step();
    if (Triggers(zombie, "Attack") != seen) {
      seen = Triggers(zombie, "Attack");
      attacks.push_back(engine::Time::time());
      reloads.push_back(zombie.reloadTargetTime);
    }
  }
  ASSERT_GE(reloads.size(), 20u);
  for (size_t i = 0; i < reloads.size(); ++i) {
    EXPECT_GE(reloads[i], 1.5f);
    EXPECT_LE(reloads[i], 2.5f);
    if (i > 0) {
      EXPECT_NEAR(attacks[i] - attacks[i - 1], reloads[i - 1], 1.5 / 60);
    }
  }
  EXPECT_LT(*std::min_element(reloads.begin(), reloads.end()), 1.65f);
  EXPECT_GT(*std::max_element(reloads.begin(), reloads.end()), 2.35f);
}

// A melee hit lands attackAnimDelay after its swing; a shooter's when its bullet arrives
// (distance x 0.9 / bullet speed, at the muzzle's height).
TEST_F(CharacterTest, HitsLandAfterTheSwingOrTheBulletsFlight) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("Shooter", {0, 0, 5}), test::FriendFighter("Victim", {-1, 0, 0})},
       {.bulletSpeed = 10});
  Enemy& zombie = Z();
  Friend& shooter = F("Shooter");
  Friend& victim = F("Victim");
  shooter.SetupFriend(0, 2);
  victim.health = zombie.health = 1000;

  zombie.SpotCharacter(&victim);
  ASSERT_TRUE(game.RunUntil([&] { return Triggers(zombie, "Attack") == 1; }, 1));
  double swung = engine::Time::time();
  ASSERT_TRUE(game.RunUntil([&] { return victim.health < 1000; }, 1));
  EXPECT_NEAR(engine::Time::time() - swung, zombie.attackAnimDelay, 1.5 / 60);
  EXPECT_FLOAT_EQ(victim.health, 1000 - zombie.attackDamage);
  zombie.FullStop();

  shooter.SpotCharacter(&zombie);
  ASSERT_TRUE(game.RunUntil([&] { return !shooter.isReloaded; }, 1));
  double fired = engine::Time::time();
  glm::vec3 muzzle = shooter.gun->bulletPoint->position();
  float flight = glm::length(glm::vec2(At(zombie).x - muzzle.x, At(zombie).z - muzzle.z)) * 0.9f / 10;
  EXPECT_GT(flight, 0.3f);
  ASSERT_TRUE(game.RunUntil([&] { return zombie.health < 1000; }, 2));
  EXPECT_NEAR(engine::Time::time() - fired, flight, 1.5 / 60);
  EXPECT_FLOAT_EQ(zombie.health, 1000 - shooter.attackDamage);
}

// "Speed" follows the body's velocity, eased by 0.07 a frame, negative when moving more than 90
// degrees away from the facing.
TEST_F(CharacterTest, TheAnimatorSpeedEasesTowardsTheSignedBodySpeed) {
  Load({test::Zombie("Zombie", {0, 0, 0})});
  Enemy& zombie = Z();
  zombie.moveScript->WalkBack();
  game.Step();
  float first = zombie.animator->GetFloat("Speed");
  EXPECT_NEAR(first, -game::MoveScript::walkBackSpeed * 0.07f, 2e-3f);
  game.RunFor(2);
  EXPECT_NEAR(zombie.animator->GetFloat("Speed"), -game::MoveScript::walkBackSpeed, 5e-3f);
  EXPECT_FLOAT_EQ(zombie.currentSpeed, zombie.animator->GetFloat("Speed"));
  zombie.moveScript->MoveTo(At(zombie) + zombie.transform().forward() * 5.0f, game::MoveScript::FinalState::Idle, false);
  game.RunFor(1);
  EXPECT_GT(zombie.animator->GetFloat("Speed"), 1);
}

// A full stop ends the fight and any hit on its way, shows the regular look and stands idle
// facing the idle direction.
TEST_F(CharacterTest, AFullStopEndsTheFightAndStandsIdle) {
  Load({test::Zombie("Zombie", {0, 0, 0}), test::FriendFighter("A", {1, 0, 0})});
  Enemy& zombie = Z();
  Friend& a = F("A");
  a.health = 1000;
  zombie.SpotCharacter(&a);
  ASSERT_TRUE(game.RunUntil([&] { return Triggers(zombie, "Attack") == 1; }, 1));
  zombie.Damage(1);
  zombie.FullStop();
  EXPECT_EQ(zombie.CurrentStatus(), Status::Idle);
  EXPECT_EQ(zombie.targetCharacter, nullptr);
  EXPECT_EQ(zombie.skinnedMeshRenderers.front()->sharedMaterial(), zombie.regularMaterial);
  game.RunFor(2);
  EXPECT_FLOAT_EQ(a.health, 1000);
  EXPECT_EQ(Triggers(zombie, "Attack"), 1);
  EXPECT_GT(zombie.transform().forward().z, 0.99f);
  EXPECT_LT(glm::length(zombie.thisRigidBody->velocity()), 1e-3f);
}

}  // namespace
