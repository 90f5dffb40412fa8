// Rigid bodies: velocity, kinematic bodies following their transforms, gravity onto an authored
// ground, drag, sleep, and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
  // Each Step covers 0.02 seconds, so Step(10) is 0.2 seconds and RunFor(1) is 50 steps. The
  // expected distances and drag factors below rest on this.
  test::TestGame game{{.frameTime = 0.02f}};
};

TEST_F(BodyTest, VelocityMovesTheBodyAndTheStepWritesTheTransform) {
  auto& ball = Place(game.scene(), "ball", {0, 0, 0});
  auto& body = Body(ball, false, false);
  Sphere(ball, 0.5f, false);
  body.SetVelocity({1, 0, -2});
  EXPECT_EQ(body.velocity(), glm::vec3(1, 0, -2)) << "readable before the first step";
  game.Step(10);
  // Ten steps are 0.2 seconds: 1 * 0.2 = 0.2 along x and -2 * 0.2 = -0.4 along z. Gravity is off
  // for this body, so nothing else acts on it.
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
  // The sphere's centre lies 0.5 above the object's origin and its radius is 0.5, so its lowest
  // point is the origin itself. The ground's top is at -0.5 + 0.5 = 0, hence a resting height of
  // 0.
  EXPECT_NEAR(ball->transform.position().y, 0, 0.03f) << "the sphere's bottom rests on the ground's top";
  EXPECT_NEAR(body->velocity().y, 0, 0.05f);
  // The ground has a collider but no Rigidbody, and the count leaves it out.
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
  // Thirty moves of 0.05 carry the paddle from -2 to -0.5. The motion is spread over steps so that
  // the paddle sweeps into the ball instead of jumping to its end position.
  for (int i = 0; i < 30; ++i) {
    paddle.transform.localPosition.x += 0.05f;
    game.Step();
  }
  EXPECT_NEAR(paddle.transform.position().x, -0.5f, 1e-4f) << "the step never moves a kinematic body";
  EXPECT_GT(ball.transform.position().x, 0.2f) << "the sweeping paddle pushed the ball";
  // In contact the centres are 0.25 + 0.5 = 0.75 apart, half the paddle's width plus the ball's
  // radius. The 0.7 leaves a little room for overlap.
  EXPECT_GT(ball.transform.position().x, paddle.transform.position().x + 0.7f);

  // A dynamic body switched to kinematic stops and stays where it was.
  auto& ballBody = *ball.GetComponent<engine::Rigidbody>();
  // The ball was just pushed and nothing slows it on purpose here, so the switch itself has to
  // discard the velocity.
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
  // A trigger that spans 0.75 to 1.25 on the x axis, in front of both solid boxes, so a ray that
  // counted triggers would report it first.
  Box(zone, {0.5f, 4, 4}, true);
  game.Step();
  engine::RaycastHit hit;
  // The direction has length 2, yet the distance is expected as 1.5, the face of the nearer box at
  // 2 - 0.5. Distances are in world units and do not scale with the direction's length.
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(&hit.collider->sceneObject(), &nearer) << "triggers are not hit";
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  // The mask keeps layer 3 alone, so the ray passes through the nearer box on layer 4 and reaches
  // the wall behind it.
  ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1u << 3));
  EXPECT_EQ(&hit.collider->sceneObject(), &wall);
  // The nearest solid face is at 1.5, just beyond the range of 1.4.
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
  // Each step divides the velocity by 1 + drag * 0.02, so 50 steps leave 10 / 2.69, about 3.72.
  // Multiplying by 0.98 each step would give about 3.64, which the tolerance of 0.01 tells apart.
  EXPECT_NEAR(body.velocity().x, 10 / std::pow(1.02f, 50.0f), 0.01f);
}

TEST_F(BodyTest, DragsSetOnAMovingBodyTakeEffectAtTheNextStep) {
  auto& ball = Place(game.scene(), "ball", {0, 0, 0});
  auto& body = Body(ball, false, false);
  Sphere(ball, 0.5f, false);
  // With no angular drag the spin is still 4 when the drags are set below, and the expected value
  // for the spin starts from that.
  body.SetAngularDrag(0);
  body.SetVelocity({10, 0, 0});
  body.SetAngularVelocity({0, 4, 0});
  game.Step(5);
  EXPECT_EQ(body.velocity(), glm::vec3(10, 0, 0)) << "no drag, no slowing";
  body.SetDrag(1);
  body.SetAngularDrag(3);
  game.Step(10);
  // Ten steps at drag 1 divide by 1.02 each, leaving about 8.2. The spin, at angular drag 3, is
  // divided by 1 + 3 * 0.02 = 1.06 each step and ends near 2.23, so mixing up the two drags would
  // fail.
  EXPECT_NEAR(body.velocity().x, 10 / std::pow(1.02f, 10.0f), 1e-3f);
  EXPECT_NEAR(body.angularVelocity().y, 4 / std::pow(1.06f, 10.0f), 1e-3f);
  body.SetDrag(0);
  const glm::vec3 slowed = body.velocity();
  game.Step(5);
  // An exact comparison: with the drag back at 0, a step must not change the velocity even by
  // rounding.
  EXPECT_EQ(body.velocity(), slowed) << "drag taken off again";
}

TEST_F(BodyTest, SleepStopsTheBodyUntilSomethingWakesIt) {
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20}, false);
  auto& ball = Place(game.scene(), "ball", {0, 0.5f, 0});
  auto& body = Body(ball, false);
  Sphere(ball, 0.5f, false);
  body.SetVelocity({3, 0, 0});
  game.Step(3);
  // The ball is still moving when it is put to sleep, so the call has to clear the velocity
  // itself, and the ten steps below must not bring any of it back.
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(body.velocity(), glm::vec3(0));
  glm::vec3 at = ball.transform.position();
  game.Step(10);
  EXPECT_EQ(ball.transform.position(), at);
  // Setting a velocity wakes the body at once, before any step runs.
  body.SetVelocity({0, 0, 3});
  EXPECT_FALSE(body.IsSleeping());
  game.Step(10);
  // At speed 3 the ball covers at most 0.6 in 0.2 seconds. Asking for 0.4 leaves room for what
  // contact with the ground takes away.
  EXPECT_GT(ball.transform.position().z, at.z + 0.4f);
}

TEST_F(BodyTest, VelocitiesReadWhatTheLastStepLeft) {
  // A ball the simulation puts to sleep on the ground, resting: the step that does so stops it.
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20}, false);
  auto& resting = Place(game.scene(), "resting", {-5, 1, 0});
  auto& restingBody = Body(resting, false);
  Sphere(resting, 0.5f, false);
  // A ball struck by another, without gravity above the ground: after the hit it moves at what it
  // reads.
  auto& struck = Place(game.scene(), "struck", {2, 3, 0});
  auto& struckBody = Body(struck, false, false);
  Sphere(struck, 0.5f, false);
  auto& striker = Place(game.scene(), "striker", {0, 3, 0});
  auto& strikerBody = Body(striker, false, false);
  Sphere(striker, 0.5f, false);
  // The balls' surfaces are 2 - 0.5 - 0.5 = 1 apart, so at speed 4 they meet after about 0.25
  // seconds, or 13 steps.
  strikerBody.SetVelocity({4, 0, 0});
  int steps = 0;
  // The limit of 1000 steps is 20 seconds of game time. A ball that never falls asleep then fails
  // at the assertion below instead of hanging the test.
  while (!restingBody.IsSleeping() && steps < 1000) {
    game.Step();
    ++steps;
    // The checks below run once, right after the step that put the ball to sleep, so a velocity
    // left over from that step cannot be hidden by a later one.
    if (!restingBody.IsSleeping()) continue;
    EXPECT_EQ(restingBody.velocity(), glm::vec3(0)) << "after step " << steps;
    EXPECT_EQ(restingBody.angularVelocity(), glm::vec3(0));
  }
  ASSERT_TRUE(restingBody.IsSleeping()) << "the resting ball never fell asleep";
  EXPECT_GT(struckBody.velocity().x, 0.5f) << "struck and moving";
  // A step moves a body by the velocity it ends with.
  const glm::vec3 at = struck.transform.position();
  game.Step();
  // The velocity is read after the step and still has to explain the distance covered in it, so a
  // value left from before the hit or from an earlier step would not match.
  EXPECT_NEAR(struck.transform.position().x, at.x + struckBody.velocity().x * 0.02f, 1e-5f);
  EXPECT_NEAR(struck.transform.position().y, at.y, 1e-6f);
}

TEST_F(BodyTest, FrozenRotationKeepsTheTransformRotationWhileHitOffCentre) {
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20}, false);
  auto& character = Place(game.scene(), "character", {0, 0, 0});
  auto& body = test::Character(character);
  character.transform.localRotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
  // The ball flies at z = 0.3, to the side of the character's upright axis, so the hit would turn
  // a body that was free to rotate.
  auto& ball = Place(game.scene(), "ball", {-3, 1.8f, 0.3f});
  auto& ballBody = Body(ball, false, false);
  Sphere(ball, 0.3f, false);
  ballBody.SetMass(5);
  ballBody.SetVelocity({8, 0, 0});
  game.RunFor(1);
  EXPECT_GT(character.transform.position().x, 0.05f) << "the ball hit the character";
  // Compared exactly: the rotation must stay the very value that was authored, not one that made a
  // trip through the simulation and came back rounded.
  EXPECT_EQ(character.transform.localRotation, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  // The game turns a character through its transform; the body follows.
  character.transform.localRotation = glm::angleAxis(-0.3f, glm::vec3(0, 1, 0));
  // Stops what motion is left from the hit before the new rotation is checked.
  body.SetVelocity({0, 0, 0});
  game.Step(5);
  EXPECT_EQ(character.transform.localRotation, glm::angleAxis(-0.3f, glm::vec3(0, 1, 0)));
}

TEST_F(BodyTest, BodiesSideBySideUnderParentsRestAndFollowTheParentMovedAlone) {
  auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
  Box(ground, {40, 1, 40}, false);
  // Two turned groups whose balls come one after the other, each under the other group than the
  // last: every ball is read and written under a parent of its own.
  auto& a = Place(game.scene(), "group a", {3, 0, -2});
  a.transform.localRotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  auto& b = Place(game.scene(), "group b", {-4, 0, 5});
  b.transform.localRotation = glm::angleAxis(-1.2f, glm::vec3(0, 1, 0));
  std::vector<engine::SceneObject*> inA, inB;
  for (int i = 0; i < 5; ++i) {
    // Even numbers go to group a and odd ones to group b, so a holds balls 0, 2 and 4, and b holds
    // balls 1 and 3.
    auto& group = i % 2 ? b : a;
    auto& ball = Place(game.scene(), "ball " + std::to_string(i), {2.0f * static_cast<float>(i), 2, 1}, 0, &group.transform);
    Body(ball, false);
    Sphere(ball, 0.5f, false);
    (i % 2 ? inB : inA).push_back(&ball);
  }
  // The balls have to be asleep before the group moves, because the case under test is a parent
  // carrying children that the simulation no longer touches.
  game.RunFor(5);
  std::vector<glm::vec3> restA, restB;
  for (auto* ball : inA) restA.push_back(ball->transform.position());
  for (auto* ball : inB) restB.push_back(ball->transform.position());
  for (auto* ball : inA) {
    SCOPED_TRACE(ball->name);
    EXPECT_TRUE(ball->GetComponent<engine::Rigidbody>()->IsSleeping()) << "at rest, the step no longer moves it";
    EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.02f);
  }
  for (auto* ball : inB) EXPECT_TRUE(ball->GetComponent<engine::Rigidbody>()->IsSleeping()) << ball->name;

  // What a ray straight down through (x, z) hits first.
  auto hitBelow = [](float x, float z) -> std::string {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 20)) return "";
    return hit.collider->sceneObject().name;
  };
  // Only the parent's transform changes, the balls' local positions stay as they are, so the step
  // has to notice the move through the parent. The group has no parent of its own, so its rotation
  // does not affect the shift: each ball moves by 1 along the world's x axis.
  a.transform.localPosition.x += 1;
  game.Step();
  for (size_t i = 0; i < inA.size(); ++i) {
    SCOPED_TRACE(inA[i]->name);
    EXPECT_NEAR(inA[i]->transform.position().x, restA[i].x + 1, 0.02f);
    EXPECT_NEAR(inA[i]->transform.position().z, restA[i].z, 0.02f);
    // The ray asks the physics world, not the transform, so a ball that was moved on screen while
    // its body stayed behind is caught.
    EXPECT_EQ(hitBelow(restA[i].x + 1, restA[i].z), inA[i]->name) << "its body was placed where the group took it";
    EXPECT_EQ(hitBelow(restA[i].x - 0.6f, restA[i].z), "ground");
  }
  for (size_t i = 0; i < inB.size(); ++i) {
    SCOPED_TRACE(inB[i]->name);
    // Exact equality, because a sleeping ball whose group did not move must not be written at all.
    EXPECT_EQ(inB[i]->transform.position(), restB[i]) << "the other group's balls were not moved";
    EXPECT_EQ(hitBelow(restB[i].x, restB[i].z), inB[i]->name);
    // Moving one group must not wake the bodies of the other.
    EXPECT_TRUE(inB[i]->GetComponent<engine::Rigidbody>()->IsSleeping());
  }
  // Being carried may wake the moved balls, so they get time to settle; they must not stay awake
  // for good.
  game.RunFor(5);
  for (auto* ball : inA) EXPECT_TRUE(ball->GetComponent<engine::Rigidbody>()->IsSleeping()) << ball->name << " rests again";
}

}  // namespace
