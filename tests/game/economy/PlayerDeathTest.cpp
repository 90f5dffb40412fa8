// The player's death and revival: everything carried goes on the ground (a hand-edited amount
// included), the revival sequence runs once and puts the player back at the revival point after
// 3.6 s with full health at its levels, and death leaves the zones the player stood in.
#include <gtest/gtest.h>

#include <climits>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/ObjectPool.h"
#include "game/economy/PlayerHeal.h"
#include "game/flow/GameManager.h"
#include "platform/device/Haptics.h"
#include "platform/device/RecordingHaptics.h"
#include "tests/game/economy/PlayerScene.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::CurrencyAnimator;
using game::ObjectPool;
using game::PlayerHeal;
using Status = game::Character::Status;

class PlayerDeathTest : public test::PlayerTest {
 protected:
  int PickUpsOnTheGround() const {
    int shown = 0;
    for (game::Currency* c : ObjectPool::instance->spawnedCurrencies) shown += c->sceneObject().activeSelf();
    return shown;
  }
  int Dropped(int kind) const { return CurrencyAnimator::instance->GetDroppedCurrencyAmount(kind); }
};

TEST_F(PlayerDeathTest, DeathPutsEverythingCarriedOnTheGround) {
  struct Case {
    int brains, coins;
    int droppedBrains, droppedCoins;  // besides the death currency (a coin)
    int brainsLeft, coinsLeft;
  };
  const int limit = game::Player::dropLimit;
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0}, {12, 3, 12, 3, 0, 0}, {-7, 2, 0, 2, 0, 0}, {INT_MAX, 1, limit, 1, INT_MAX - limit, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.brains) + " brains, " + std::to_string(c.coins) + " coins");
    Load();
    PlayerPrefsExtra::SetInt("Brains", c.brains);
    PlayerPrefsExtra::SetInt("Coins", c.coins);
    player->Damage(100);
    ASSERT_EQ(player->CurrentStatus(), Status::Dead);
    EXPECT_EQ(PickUpsOnTheGround(), c.droppedBrains + c.droppedCoins + 1);
    EXPECT_EQ(Dropped(0), c.droppedBrains);
    EXPECT_EQ(Dropped(1), c.droppedCoins + 1);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Brains", -1), c.brainsLeft);
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", -1), c.coinsLeft);
    EXPECT_TRUE(player->ThisRigidbody()->isKinematic());
  }
}

TEST_F(PlayerDeathTest, TheRevivalPutsThePlayerBackAtTheRevivalPointAfterTheBlackout) {
  Load();
  engine::RecordingHaptics haptics;
  engine::Haptics::Install(&haptics);
  game::GameManager::Vibro = true;
  player->SetLevel(-1, 2);
  player->transform().SetPosition({2, 0, -3});
  game.RunFor(0.1f);
  player->Kill(false);
  engine::Haptics::Install(nullptr);
  game::GameManager::ResetStatics();
  EXPECT_EQ(haptics.played().back(), engine::HapticType::RigidImpact);
  PlayerHeal& revival = *PlayerHeal::instance;
  ASSERT_TRUE(revival.Cor.IsRunning());
  // The body lies where it fell, limbs loose, until the blackout.
  game.RunFor(1.9f);
  EXPECT_FALSE(player->HipRigidBody()->isKinematic());
  game.RunFor(0.2f);
  EXPECT_TRUE(player->HipRigidBody()->isKinematic());
  EXPECT_TRUE(revival.healParticleSystem->isPlaying());
  EXPECT_NEAR(revival.healParticleSystem->transform().position().y, 0, 1e-4f);
  EXPECT_NEAR(revival.healParticleSystem->transform().position().x, player->HipRigidBody()->transform().position().x, 1e-3f);
  game.RunFor(1.4f);
  EXPECT_EQ(player->CurrentStatus(), Status::Dead);
  game.RunFor(0.1f);
  EXPECT_EQ(player->CurrentStatus(), Status::Idle);
  EXPECT_FALSE(revival.Cor.IsRunning());
  EXPECT_NEAR(glm::distance(At(), test::RevivalPoint), 0, 0.05f);
  EXPECT_NEAR(glm::distance(revival.healParticleSystem->transform().position(), test::RevivalPoint), 0, 1e-4f);
  EXPECT_FLOAT_EQ(player->health, 10);
  EXPECT_EQ(player->gunLevel, 2);
  EXPECT_EQ(player->characterLevel, 0);
  EXPECT_FALSE(player->ThisRigidbody()->isKinematic());
  EXPECT_TRUE(player->HipRigidBody()->isKinematic());
  EXPECT_TRUE(player->triggerCollider->enabled());
  // Steered again.
  game::Joystick::speedMagnitude = 1;
  game.RunFor(0.2f);
  EXPECT_GT(glm::distance(At(), test::RevivalPoint), 0.5f);
}

TEST_F(PlayerDeathTest, ASecondCallDuringTheSequenceStartsNoOtherOne) {
  Load();
  player->Kill(false);
  PlayerHeal& revival = *PlayerHeal::instance;
  const engine::RoutineHandle first = revival.Cor;
  game.RunFor(1);
  revival.Play();
  EXPECT_EQ(revival.Cor.index, first.index);
  EXPECT_EQ(revival.Cor.generation, first.generation);
  // Still back 3.6 s after the death, not after the second call.
  game.RunFor(2.7f);
  EXPECT_EQ(player->CurrentStatus(), Status::Idle);
}

TEST_F(PlayerDeathTest, DyingInTheHealZoneLeavesItSoTheRevivedPlayerFightsAgain) {
  Load({test::PlacedZombie("Zombie", test::RevivalPoint + glm::vec3(1, 0, 0))});
  game::Enemy& zombie = test::EnemyIn(game.scene(), "Zombie");
  zombie.SetLevel(0);
  player->Damage(6);
  MoveTo(test::HealZoneCentre);
  ASSERT_FALSE(SpotterOn());
  ASSERT_TRUE(player->healParticleSystem->isPlaying());
  player->Kill(false);
  EXPECT_FALSE(player->healParticleSystem->isPlaying());
  EXPECT_TRUE(SpotterOn());
  game.RunFor(5);
  ASSERT_EQ(player->CurrentStatus(), Status::Fight);
  EXPECT_EQ(player->targetCharacter, &zombie);
  EXPECT_LT(zombie.health, 1000);
}

TEST_F(PlayerDeathTest, ComingBackInsideAZoneEntersItAgain) {
  Load();
  MoveTo(test::HealZoneCentre);
  ASSERT_FALSE(SpotterOn());
  player->Kill(false);
  EXPECT_TRUE(SpotterOn());
  // Revived, the player is carried back into the heal zone: its volumes report it once more.
  game.RunFor(4);
  ASSERT_EQ(player->CurrentStatus(), Status::Idle);
  MoveTo(test::HealZoneCentre);
  EXPECT_FALSE(SpotterOn());
}

}  // namespace
