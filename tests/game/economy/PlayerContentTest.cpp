// The game scene's player as authored: its volumes on the layers zones, zombies and its own
// spotter expect, a model it takes its parts from, steering by the joystick, and a death that ends
// at the revival point inside the heal zone.
#include <gtest/gtest.h>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/characters/CharacterSpotter.h"
#include "game/economy/CurrencyAnimator.h"
#include "game/economy/Player.h"
#include "game/economy/PlayerHeal.h"
#include "game/flow/Cover.h"
#include "game/ui/Joystick.h"
#include "platform/core/Scene.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TestGame.h"

namespace {

using game::Player;
using Status = game::Character::Status;

class PlayerContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Joystick::speedMagnitude = 0;
    game.Load("Scenes/Game");
    game.Step();
    player = Player::instance;
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    game::Joystick::speedMagnitude = 0;
    game::Joystick::moveDirection = {0, 0, 1};
  }

  test::TestGame game;
  Player* player = nullptr;
};

TEST_F(PlayerContentTest, VolumesSitOnTheLayersTheirPartnersLookFor) {
  engine::SceneObject& root = player->sceneObject();
  EXPECT_EQ(root.layer, 8);
  ASSERT_NE(player->triggerCollider, nullptr);
  EXPECT_EQ(&player->triggerCollider->sceneObject(), &root);
  EXPECT_TRUE(player->triggerCollider->isTrigger());
  EXPECT_EQ(&player->ThisRigidbody()->sceneObject(), &root);
  EXPECT_EQ(player->thisRigidBody, player->ThisRigidbody());
  // Zombies take the character from the parent of the collider they spot.
  engine::SceneObject* target = game.scene().Find("Player/ZombieTarget");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->layer, 17);
  EXPECT_EQ(target->tag, "Player");
  EXPECT_EQ(target->transform.parent(), &root.transform);
  engine::SceneObject& spotter = player->characterSpotter->sceneObject();
  EXPECT_EQ(spotter.layer, 12);
  EXPECT_EQ(player->characterSpotter->opponentTag, "Enemy");
  EXPECT_EQ(player->characterSpotter->attachedCharacter, player);
}

TEST_F(PlayerContentTest, StartsWithTheBatOnTheModelAndTheRagDollOff) {
  EXPECT_EQ(player->gunLevel, 1);
  EXPECT_FALSE(player->isShooter);
  ASSERT_NE(player->animator, nullptr);
  ASSERT_NE(player->batObject, nullptr);
  EXPECT_TRUE(player->batObject->activeInHierarchy());
  ASSERT_FALSE(player->ragDoll.rigidbodies.empty());
  for (engine::Rigidbody* limb : player->ragDoll.rigidbodies) EXPECT_TRUE(limb->isKinematic());
  for (engine::Collider* limb : player->ragDoll.colliders) EXPECT_FALSE(limb->enabled());
  EXPECT_GT(player->health, 0);
  EXPECT_EQ(player->health, player->startHealth);
}

TEST_F(PlayerContentTest, WalksWhereTheStickPointsAndComesBackAtTheRevivalPoint) {
  game::Joystick::moveDirection = {1, 0, 0};
  game::Joystick::speedMagnitude = 1;
  game.RunFor(1.5f);
  EXPECT_GT(player->transform().position().x, 3);
  game::Joystick::speedMagnitude = 0;
  Extra::Prefs::PlayerPrefsExtra::SetInt("Brains", 4);
  player->Kill(false);
  EXPECT_EQ(game::CurrencyAnimator::instance->GetDroppedCurrencyAmount(0), 4);
  const engine::Image& cover = *game::Cover::instance->ThisImage;
  ASSERT_TRUE(game.RunUntil([&] { return player->CurrentStatus() == Status::Idle; }, 5));
  // The player stands again under the blackout, which lifts afterwards.
  EXPECT_TRUE(cover.sceneObject().activeInHierarchy());
  EXPECT_GT(cover.color.a, 0.99f);
  game.RunFor(1.2f);
  EXPECT_FALSE(cover.sceneObject().activeInHierarchy() && cover.color.a > 0.01f);
  const glm::vec3 revival = game::PlayerHeal::instance->transform().position();
  EXPECT_NEAR(glm::distance(player->transform().position(), revival), 0, 0.05f);
  // The revival point lies in the heal zone: no fighting there.
  EXPECT_FALSE(player->characterSpotter->thisCollider->enabled());
}

}  // namespace
