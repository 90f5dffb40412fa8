// Rigid bodies: velocity, kinematic bodies following their transforms, gravity onto an authored
// ground, drag, sleep, and ray casts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/ContentError.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

using test::Body;
using test::Box;
using test::Place;
using test::Sphere;

class BodyTest : public ::testing::Test {
 protected:
  test::TestGame game{{.frameTime = 0.02f}};
};

TEST_F(BodyTest, VelocityMovesTheBodyAndTheStepWritesTheTransform) {
  auto& ball = Place(game.scene(), "ball", {0, 0, 0});
  auto& body = Body(ball, false, false);
  Sphere(ball, 0.5f, false);
  body.SetVelocity({1, 0, -2});
  EXPECT_EQ(body.velocity(), glm::vec3(1, 0, -2)) << "readable before the first step";
  game.Step(10);
  EXPECT_NEAR(ball.transform.position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(ball.transform.position().z, -0.4f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
}

TEST_F(BodyTest, AuthoredBallFallsOntoAuthoredGroundAndRests) {
  game.Load(R"({"objects": [
    {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "ball", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "mass": 2, "drag": 0.1},
      {"type": "SphereCollider", "radius": 0.5, "center": [0, 0.5, 0]}]}
  ]})");
  auto* ball = game.scene().Find("ball");
  auto* body = ball->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 2);
  game.RunFor(3);
  EXPECT_NEAR(ball->transform.position().y, 0, 0.03f) << "the sphere's bottom rests on the ground's top";
  EXPECT_NEAR(body->velocity().y, 0, 0.05f);
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().bodies, 1);
}

TEST_F(BodyTest, ContentErrorsNameTheField) {
  try {
    game.Load(R"({"objects": [{"name": "ball", "components": [{"type": "SphereCollider", "radius": -1}]}]})");
    FAIL() << "a negative radius loads";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("radius"), std::string::npos) << e.what();
  }
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  auto& paddle = Place(game.scene(), "paddle", {-2, 0, 0});
  Body(paddle, true);
  Box(paddle, {0.5f, 2, 2}, false);
  auto& ball = Place(game.scene(), "ball", {0, 0, 0});
  Body(ball, false, false);
  Sphere(ball, 0.5f, false);
  game.Step(5);
  EXPECT_EQ(paddle.transform.position(), glm::vec3(-2, 0, 0)) << "no gravity on a kinematic body";
  for (int i = 0; i < 30; ++i) {
    paddle.transform.localPosition.x += 0.05f;
    game.Step();
  }
  EXPECT_NEAR(paddle.transform.position().x, -0.5f, 1e-4f) << "the step never moves a kinematic body";
  EXPECT_GT(ball.transform.position().x, 0.2f) << "the sweeping paddle pushed the ball";
  EXPECT_GT(ball.transform.position().x, paddle.transform.position().x + 0.7f);

  // A dynamic body switched to kinematic stops and stays where it was.
  auto& ballBody = *ball.GetComponent<engine::Rigidbody>();
  ballBody.SetKinematic(true);
  glm::vec3 at = ball.transform.position();
  game.Step(20);
  EXPECT_EQ(ball.transform.position(), at);
  EXPECT_EQ(ballBody.velocity(), glm::vec3(0));
}

TEST_F(BodyTest, RaycastFindsTheNearestSolidColliderOnTheMaskedLayers) {
  auto& wall = Place(game.scene(), "wall", {5, 0, 0}, 3);
  Box(wall, {1, 4, 4}, false);
  auto& nearer = Place(game.scene(), "nearer", {2, 0, 0}, 4);
  Box(nearer, {1, 4, 4}, false);
  auto& zone = Place(game.scene(), "zone", {1, 0, 0});
  Box(zone, {0.5f, 4, 4}, true);
  game.Step();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(&hit.collider->sceneObject(), &nearer) << "triggers are not hit";
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1u << 3));
  EXPECT_EQ(&hit.collider->sceneObject(), &wall);
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 1.4f));
  EXPECT_FALSE(engine::Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit));
}

TEST_F(BodyTest, DragSlowsByTheSameFactorEveryStep) {
  auto& ball = Place(game.scene(), "ball", {0, 0, 0});
  auto& body = Body(ball, false, false);
  Sphere(ball, 0.5f, false);
  body.SetDrag(1);
  body.SetVelocity({10, 0, 0});
  game.RunFor(1);
  EXPECT_NEAR(body.velocity().x, 10 / std::pow(1.02f, 50.0f), 0.01f);
}

TEST_F(BodyTest, SleepStopsTheBodyUntilSomethingWakesIt) {
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20}, false);
  auto& ball = Place(game.scene(), "ball", {0, 0.5f, 0});
  auto& body = Body(ball, false);
  Sphere(ball, 0.5f, false);
  body.SetVelocity({3, 0, 0});
  game.Step(3);
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(body.velocity(), glm::vec3(0));
  glm::vec3 at = ball.transform.position();
  game.Step(10);
  EXPECT_EQ(ball.transform.position(), at);
  body.SetVelocity({0, 0, 3});
  EXPECT_FALSE(body.IsSleeping());
  game.Step(10);
  EXPECT_GT(ball.transform.position().z, at.z + 0.4f);
}

TEST_F(BodyTest, FrozenRotationKeepsTheTransformRotationWhileHitOffCentre) {
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20}, false);
  auto& character = Place(game.scene(), "character", {0, 0, 0});
  auto& body = test::Character(character);
  character.transform.localRotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
  auto& ball = Place(game.scene(), "ball", {-3, 1.8f, 0.3f});
  auto& ballBody = Body(ball, false, false);
  Sphere(ball, 0.3f, false);
  ballBody.SetMass(5);
  ballBody.SetVelocity({8, 0, 0});
  game.RunFor(1);
  EXPECT_GT(character.transform.position().x, 0.05f) << "the ball hit the character";
  EXPECT_EQ(character.transform.localRotation, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  // The game turns a character through its transform; the body follows.
  character.transform.localRotation = glm::angleAxis(-0.3f, glm::vec3(0, 1, 0));
  body.SetVelocity({0, 0, 0});
  game.Step(5);
  EXPECT_EQ(character.transform.localRotation, glm::angleAxis(-0.3f, glm::vec3(0, 1, 0)));
}

}  // namespace
