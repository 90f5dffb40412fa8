// The player follows the joystick: it turns a tenth of the way to the stick's direction every
// frame, walks the way it faces as fast as the stick is pushed, stops at once when released, and
// in a fight with the stick (nearly) released faces its target instead.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "tests/game/economy/PlayerScene.h"

namespace {

using game::Joystick;
using Status = game::Character::Status;

class PlayerSteeringTest : public test::PlayerTest {
 protected:
  float Yaw() const { return engine::ToEulerDegrees(player->transform().rotation()).y; }
  float Facing(glm::vec3 direction) const { return glm::dot(player->transform().forward(), direction); }
};

TEST_F(PlayerSteeringTest, TurnsATenthOfTheWayToTheStickEveryFrame) {
  Load();
  Joystick::moveDirection = {1, 0, 0};
  game.Step();
  // Normalised interpolation a tenth of the way from facing +z to facing +x.
  const float expected =
      glm::degrees(2 * std::atan2(0.1f * std::sin(glm::radians(45.0f)), 0.9f + 0.1f * std::cos(glm::radians(45.0f))));
  EXPECT_NEAR(Yaw(), expected, 0.05f);
  game.Step();
  EXPECT_GT(Yaw(), expected + 7);
  game.RunFor(1.5f);
  EXPECT_NEAR(Yaw(), 90, 0.5f);
  // Standing still: the stick was never pushed, so the player turned in place.
  EXPECT_NEAR(glm::length(At()), 0, 1e-3f);
}

TEST_F(PlayerSteeringTest, WalksTheWayItFacesAsFastAsTheStickIsPushed) {
  struct Case {
    float magnitude, speed;
  };
  for (const Case c : {Case{1, 4}, Case{0.5f, 2}, Case{0.25f, 1}}) {
    SCOPED_TRACE(c.magnitude);
    Load();
    Joystick::speedMagnitude = c.magnitude;
    game.RunFor(0.5f);
    const glm::vec3 velocity = player->ThisRigidbody()->velocity();
    EXPECT_NEAR(velocity.z, c.speed, 1e-3f);
    EXPECT_NEAR(velocity.x, 0, 1e-3f);
    EXPECT_NEAR(At().z, c.speed * 0.5f, c.speed * 0.05f);
  }
}

TEST_F(PlayerSteeringTest, ReleasedStickStopsWithinOnePhysicsTickAndKeepsTheFacing) {
  Load();
  Joystick::moveDirection = {1, 0, 0};
  Joystick::speedMagnitude = 1;
  game.RunFor(2);
  ASSERT_GT(At().x, 2);
  const float yaw = Yaw();
  Joystick::speedMagnitude = 0;
  game.RunFor(0.021f);
  EXPECT_NEAR(glm::length(player->ThisRigidbody()->velocity()), 0, 1e-4f);
  const glm::vec3 stopped = At();
  game.RunFor(0.5f);
  EXPECT_NEAR(glm::distance(At(), stopped), 0, 1e-3f);
  EXPECT_NEAR(Yaw(), yaw, 0.01f);
}

TEST_F(PlayerSteeringTest, InAFightALooseStickFacesTheTargetAndAPushedOneTheStick) {
  struct Case {
    float magnitude;
    glm::vec3 faces;
  };
  // The zombie stands to the left, the stick points right.
  for (const Case c : {Case{0, {-1, 0, 0}}, Case{0.1f, {-1, 0, 0}}, Case{0.3f, {1, 0, 0}}}) {
    SCOPED_TRACE(c.magnitude);
    Load({test::PlacedZombie("Zombie", {-1.2f, 0, 0})});
    test::EnemyIn(game.scene(), "Zombie").SetLevel(0);
    // Held in place, so the stick turns it but never walks it out of reach.
    player->moveSpeed = 0;
    Joystick::moveDirection = {1, 0, 0};
    Joystick::speedMagnitude = c.magnitude;
    ASSERT_TRUE(game.RunUntil([&] { return player->CurrentStatus() == Status::Fight; }, 1));
    game.RunFor(1.5f);
    EXPECT_EQ(player->CurrentStatus(), Status::Fight);
    EXPECT_GT(Facing(c.faces), 0.999f);
  }
}

TEST_F(PlayerSteeringTest, ADeadPlayerNeitherTurnsNorWalks) {
  Load();
  player->Damage(100);
  ASSERT_EQ(player->CurrentStatus(), Status::Dead);
  Joystick::moveDirection = {1, 0, 0};
  Joystick::speedMagnitude = 1;
  game.RunFor(1);
  EXPECT_GT(Facing({0, 0, 1}), 0.9999f);
  EXPECT_NEAR(glm::length(glm::vec2(At().x, At().z)), 0, 1e-3f);
}

}  // namespace
