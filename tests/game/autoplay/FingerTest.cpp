// The bot's steering finger on the game's own joystick: whatever way the joystick turns drags,
// after one look at what it made of a drag the player is steered the way the bot wants.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/autoplay/Finger.h"
#include "game/ui/Joystick.h"
#include "platform/core/Math.h"
#include "tests/support/TestGame.h"

namespace {

TEST(FingerTest, SteeringLearnsTheJoysticksTurnAndPointsThePlayerWhereItWants) {
  test::TestGame game;
  game.Load("Scenes/Game");
  game.Step(3);
  game::Finger finger;
  const glm::vec3 wanted[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, -1}, {0.3f, 0, -1}, {-1, 0, 0.2f}};
  for (glm::vec3 direction : wanted) {
    SCOPED_TRACE(testing::Message() << direction.x << ", " << direction.z);
    // Two drags: the first teaches the turn, the second steers with it.
    for (int i = 0; i < 3; ++i) {
      finger.Steer(direction * 4.0f);
      game.Step();
    }
    EXPECT_TRUE(game::Joystick::isPressed);
    EXPECT_NEAR(game::Joystick::speedMagnitude, 1, 1e-3) << "a far goal pushes the stick all the way";
    EXPECT_GT(glm::dot(game::Joystick::moveDirection, engine::Normalized(direction)), 0.999f);
  }
  // A near goal pushes gently; lifting lets the stick go.
  finger.Steer({0.3f, 0, 0});
  game.Step();
  EXPECT_LT(game::Joystick::speedMagnitude, 0.5f);
  finger.Lift();
  game.Step();
  EXPECT_FALSE(game::Joystick::isPressed);
  EXPECT_EQ(game::Joystick::speedMagnitude, 0);
}

TEST(FingerTest, YawCountsTheWayTheEnginesTurnAboutTheUpAxisDoes) {
  for (float degrees : {-170.0f, -90.0f, -25.0f, 0.0f, 25.0f, 90.0f, 170.0f}) {
    SCOPED_TRACE(degrees);
    const glm::vec3 from{0.4f, 0, 0.9f};
    float turned = game::Finger::Yaw(engine::RotateAboutY(from, degrees)) - game::Finger::Yaw(from);
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, degrees, 1e-3);
  }
}

}  // namespace
