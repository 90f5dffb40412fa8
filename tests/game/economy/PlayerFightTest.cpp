// The player's levels and fights: creation at character level 0 with the bat, the gun-level
// set-ups (hands, bat, gun) with their fighting values, and fighting whatever its spotter finds,
// by blow or by shot, without ever reaching for a movement component it does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "game/characters/Gun.h"
#include "game/characters/IKHands.h"
#include "game/flow/GameManager.h"
#include "platform/device/Haptics.h"
#include "platform/device/RecordingHaptics.h"
#include "tests/game/economy/PlayerScene.h"

namespace {

using Status = game::Character::Status;

class PlayerFightTest : public test::PlayerTest {
 protected:
  engine::SceneObject& Object(const std::string& path) {
    engine::SceneObject* o = game.scene().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // The gun rides on the model's gun mount.
  engine::SceneObject& Gun(const std::string& below = "") { return Object("Player/Model/GunMount/Gun" + below); }
  engine::SceneObject& Bat() { return Object("Player/Model/BatMount/Bat"); }
};

TEST_F(PlayerFightTest, CreatedAtCharacterLevelZeroWithTheBatAndABodyThatStays) {
  Load();
  EXPECT_EQ(player->characterLevel, 0);
  EXPECT_EQ(player->gunLevel, 1);
  EXPECT_FALSE(player->isShooter);
  EXPECT_FALSE(player->useDeathAnim);
  EXPECT_FALSE(player->useMoveScript);
  EXPECT_EQ(player->health, 10);
  EXPECT_EQ(player->startHealth, 10);
  EXPECT_EQ(player->CurrentStatus(), Status::Idle);
  EXPECT_TRUE(Bat().activeSelf());
  // The bat and the gun ride on the model's mount points; the rag-doll is off.
  EXPECT_EQ(&Bat(), player->batObject);
  EXPECT_EQ(&Gun(), &player->gun->sceneObject());
  EXPECT_NEAR(glm::distance(Bat().transform.position(), Object("Player/Model/BatMount").transform.position()), 0, 1e-5f);
  EXPECT_EQ(player->HipRigidBody(), Object("Player/Model/Hip").GetComponent<engine::Rigidbody>());
  EXPECT_TRUE(player->HipRigidBody()->isKinematic());
}

TEST_F(PlayerFightTest, EachGunLevelSetsItsWeaponAndFightingValues) {
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    Load();
    player->SetLevel(-1, level);
    const test::GunRow& row = test::PlayerGunRows[static_cast<size_t>(level)];
    const bool shooter = level == 2;
    EXPECT_EQ(player->gunLevel, level);
    EXPECT_EQ(player->characterLevel, 0);
    EXPECT_EQ(player->isShooter, shooter);
    EXPECT_EQ(player->useWalkBack, shooter);
    EXPECT_FLOAT_EQ(player->attackDistance, row.distance);
    EXPECT_FLOAT_EQ(player->attackReloadTime, row.reload);
    EXPECT_FLOAT_EQ(player->attackDamage, row.damage);
    EXPECT_FLOAT_EQ(player->attackAnimDelay, row.delay);
    EXPECT_EQ(player->animator->GetInteger("IdleType"), row.idle);
    EXPECT_EQ(player->animator->GetInteger("AttackType"), row.attack);
    EXPECT_EQ(player->animator->GetInteger("AimType"), row.aim);
    EXPECT_EQ(Bat().activeSelf(), level == 1);
    EXPECT_EQ(Gun("/Pistol").activeSelf(), shooter);
    EXPECT_EQ(player->iKHands->isActive, shooter);
    if (shooter) {
      EXPECT_EQ(player->iKHands->leftHandPoint, &Gun("/Pistol/Grip").transform);
      EXPECT_EQ(player->iKHands->rightHandPoint, &Gun("/Pistol/Trigger").transform);
    }
  }
}

TEST_F(PlayerFightTest, SetLevelWithMinusOnesRepeatsBothSetUpsAtFullHealth) {
  Load();
  player->SetLevel(-1, 2);
  player->Damage(6);
  ASSERT_FLOAT_EQ(player->health, 4);
  player->SetLevel(-1, -1);
  EXPECT_FLOAT_EQ(player->health, 10);
  EXPECT_EQ(player->gunLevel, 2);
  EXPECT_EQ(player->characterLevel, 0);
  EXPECT_TRUE(Gun("/Pistol").activeSelf());
}

TEST_F(PlayerFightTest, FightsWhatItSpotsByBlowOrByShot) {
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    Load({test::PlacedZombie("Zombie", {0, 0, 1})});
    game::Enemy& zombie = test::EnemyIn(game.scene(), "Zombie");
    zombie.SetLevel(0);
    player->SetLevel(-1, level);
    const int attacksBefore = player->animator->TriggerCount("Attack");
    game::Gun& gun = *Gun().GetComponent<game::Gun>();
    game.RunFor(2);
    EXPECT_EQ(player->targetCharacter, &zombie);
    EXPECT_EQ(player->CurrentStatus(), Status::Fight);
    const float taken = 1000 - zombie.health;
    const float damage = test::PlayerGunRows[static_cast<size_t>(level)].damage;
    ASSERT_GT(taken, 0);
    // Whole hits only, at least one per reload time.
    EXPECT_NEAR(std::fmod(taken, damage), 0, 1e-3f);
    EXPECT_GE(taken / damage, std::floor(2 / test::PlayerGunRows[static_cast<size_t>(level)].reload) - 1);
    const int blows = player->animator->TriggerCount("Attack") - attacksBefore;
    if (level == 2) {
      EXPECT_EQ(blows, 0);
      EXPECT_TRUE(gun.shotParticleSystem->isPlaying() || gun.AnimCor.IsRunning());
    } else {
      EXPECT_NEAR(blows, taken / damage, 1);
    }
  }
}

TEST_F(PlayerFightTest, AShooterAtWalkBackRangeFightsWhereItStands) {
  // The template leaves useMoveScript at its default and authors no movement component; a gun
  // fighter backs off a target within 1.5 units only through one.
  Load({test::PlacedZombie("Zombie", {0, 0, 1})});
  game::Enemy& zombie = test::EnemyIn(game.scene(), "Zombie");
  zombie.SetLevel(0);
  player->SetLevel(-1, 2);
  ASSERT_TRUE(player->useWalkBack);
  game.RunFor(2);
  EXPECT_EQ(player->CurrentStatus(), Status::Fight);
  EXPECT_LT(zombie.health, 1000);
  EXPECT_NEAR(glm::length(At()), 0, 1e-3f);
}

TEST_F(PlayerFightTest, EveryHitThatCountsPlaysTheLightImpact) {
  Load();
  engine::RecordingHaptics haptics;
  engine::Haptics::Install(&haptics);
  game::GameManager::Vibro = true;
  player->Damage(1);
  player->Damage(1);
  engine::Haptics::Install(nullptr);
  game::GameManager::ResetStatics();
  EXPECT_FLOAT_EQ(player->health, 8);
  EXPECT_NE(player->healthBar, nullptr);
  EXPECT_EQ(haptics.played(),
            (std::vector<engine::HapticType>{engine::HapticType::LightImpact, engine::HapticType::LightImpact}));
}

}  // namespace
