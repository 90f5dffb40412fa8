// Movement: walks with their slow-down and final states, following, wandering, backing off and
// the idle guard, on the physics of a plain ground.
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "game/characters/MoveScript.h"
#include "platform/assets/ContentError.h"
#include "platform/core/Math.h"
#include "tests/game/characters/Fighters.h"
#include "tests/support/TestGame.h"

namespace {

using game::MoveScript;
using FinalState = game::MoveScript::FinalState;

// Puts one walker on a flat scene, gives it movement commands and reads the result from its body's
// velocity, its position and its target rotation. The ground's top and the capsule's foot both lie
// at y = 0 (-0.5 + 1 / 2 and 0.9 - 1.8 / 2), so the walker starts standing. Its collider has no
// friction, which leaves the commanded speed measurable. The leader is a bare transform five units
// ahead.
class MoveScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene names the asset Data/Test/Move, so the content has to be supplied before the load.
    test::ProvideFighterContent();
    game.Load(R"({"objects": [
      {"name": "Ground", "components": [{"type": "BoxCollider", "center": [0, -0.5, 0], "size": [60, 1, 60]}]},
      {"name": "Walker", "components": [
        {"type": "Rigidbody", "freezeRotation": true, "mass": 70},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0], "friction": 0},
        {"type": "MoveScript", "MoveData": "Data/Test/Move", "ThisRigidBody": "Walker", "MoveCollider": "Walker"}]},
      {"name": "Leader", "position": [0, 0, 5]}]})");
    walker = game.scene().Find("Walker")->GetComponent<MoveScript>();
    body = walker->ThisRigidBody;
    game.Step(5);
  }
  glm::vec3 Position() const { return walker->transform().position(); }
  // Length without the height, so that small vertical settling on the ground does not count as
  // distance or speed.
  static float Flat(glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); }

  test::TestGame game;
  MoveScript* walker = nullptr;
  engine::Rigidbody* body = nullptr;
};

TEST_F(MoveScriptTest, CreationDrawsASpeedWithinFivePercentAndCopiesTheTuning) {
  // The tuning's speed is 2, so the draw lies in 1.9 to 2.1. Later tests compare with targetSpeed
  // because the exact value differs between walkers.
  EXPECT_GE(walker->targetSpeed, 2 * 0.95f);
  EXPECT_LE(walker->targetSpeed, 2 * 1.05f);
  EXPECT_FLOAT_EQ(walker->stopDistance, 0.1f);
  EXPECT_FLOAT_EQ(walker->idleDistance, 0.2f);
  EXPECT_FLOAT_EQ(walker->rotationLerpValue, 0.2f);
  EXPECT_EQ(walker->idleDirection, glm::vec3(0, 0, 1));
}

// The walk's speed falls from full at one unit to 60 % at the point.
TEST_F(MoveScriptTest, WalkSlowsDownOverItsLastUnit) {
  struct Row {
    float distance, fraction;
  };
  // Within the last unit the fraction is 0.6 + 0.4 x distance: 0.5 gives 0.8 and 0.25 gives 0.7.
  // From one unit outwards it stays at 1.
  for (Row row : {Row{3, 1}, Row{1, 1}, Row{0.5f, 0.8f}, Row{0.25f, 0.7f}}) {
    glm::vec3 start = Position();
    walker->MoveTo(start + glm::vec3(row.distance, 0, 0), FinalState::Idle, false);
    // The first step runs at the call.
    EXPECT_NEAR(Flat(body->velocity()), walker->targetSpeed * row.fraction, 1e-3f) << "at " << row.distance;
    EXPECT_GT(body->velocity().x, 0);
    // No frame runs between MoveTo and this stop, so each row measures a fresh walk from a
    // standing body.
    walker->MoveStop(FinalState::Idle, false);
  }
}

TEST_F(MoveScriptTest, MoveToAPointWithinStopDistanceStandsThereAtOnce) {
  glm::vec3 start = Position();
  walker->MoveTo(start + glm::vec3(0.05f, 0, 0), FinalState::Idle, false);
  EXPECT_LT(glm::length(body->velocity()), 1e-5f);
  EXPECT_TRUE(walker->MoveCor.IsRunning());  // the idle guard
  // One second spans several guard checks. The 0.05 offset is below idleDistance (0.2), so none of
  // them may start a walk.
  game.RunFor(1);
  EXPECT_LT(glm::distance(Position(), start), 0.02f);
}

TEST_F(MoveScriptTest, WalkEndsAtStopDistanceAndGuardsThePoint) {
  glm::vec3 target = Position() + glm::vec3(2, 0, 3);
  walker->MoveTo(target, FinalState::Idle, true);
  // The walk's first step runs inside MoveTo, so the body already has speed here and a standstill
  // means arrival. About 3.6 units at roughly 2 per second fit well within the 5 s limit.
  ASSERT_TRUE(game.RunUntil([&] { return glm::length(body->velocity()) < 1e-4f; }, 5));
  EXPECT_LE(Flat(Position() - target), walker->stopDistance + 0.05f);
  // Stopping about 0.1 from the point is less than idleDistance, so the guard must not walk again.
  // This second also gives the turn time: the walk's own heading has a forward z of only 3 / 3.6 =
  // 0.83.
  game.RunFor(1);
  EXPECT_LE(Flat(Position() - target), walker->stopDistance + 0.05f);
  // Arrived with the idle direction asked for: it turns to face +z.
  EXPECT_GT(walker->transform().forward().z, 0.99f);
}

TEST_F(MoveScriptTest, LockStopsTheBodyKinematicFacingTheIdleDirection) {
  walker->MoveTo(Position() + glm::vec3(-4, 0, 0), FinalState::Lock, false);
  game.RunFor(0.3f);
  EXPECT_FALSE(body->isKinematic());
  // Lock faces the idle direction even though the flag asking for it is false.
  walker->MoveStop(FinalState::Lock, false);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_LT(glm::length(body->velocity()), 1e-5f);
  // Checks the target rotation because the transform itself needs further frames to turn there.
  EXPECT_NEAR(glm::dot(walker->targetRotation * glm::vec3(0, 0, 1), walker->idleDirection), 1, 1e-4f);
}

TEST_F(MoveScriptTest, LookToUsesOnlyTheHorizontalPartAndKeepsTheFacingWithoutOne) {
  walker->LookTo({1, 5, 0});
  glm::quat right = walker->targetRotation;
  EXPECT_NEAR(glm::dot(right * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1, 1e-5f);
  // These directions have no horizontal part to normalise, so the earlier target must survive
  // exactly.
  for (glm::vec3 direction : {glm::vec3(0), glm::vec3(0, 3, 0), glm::vec3(0, -1, 0)}) {
    walker->LookTo(direction);
    EXPECT_EQ(walker->targetRotation, right);
  }
  walker->LookAt(Position() + glm::vec3(0, 0, -2));
  EXPECT_NEAR((walker->targetRotation * glm::vec3(0, 0, 1)).z, -1, 1e-5f);
}

TEST_F(MoveScriptTest, TurningEasesTowardsTheTargetRotationEveryFrame) {
  walker->LookTo({1, 0, 0});
  game.Step();
  float firstFrame = walker->transform().forward().x;
  // The bounds allow a first turn of about 3 to 37 degrees out of 90. A fifth of the way, matching
  // rotationLerpValue 0.2, is 18 degrees, or x = 0.31.
  EXPECT_GT(firstFrame, 0.05f);
  EXPECT_LT(firstFrame, 0.6f);
  game.RunFor(1);
  EXPECT_GT(walker->transform().forward().x, 0.999f);
}

// The guard checks every 0.25 s: a push short of idleDistance is left alone, one of idleDistance
// or more walks back.
TEST_F(MoveScriptTest, IdleGuardWalksBackOnlyFromIdleDistanceOrMore) {
  struct Row {
    float push;
    bool walksBack;
  };
  for (Row row : {Row{0.19f, false}, Row{0.21f, true}}) {
    // Read afresh for each row, since the first push leaves the walker 0.19 away from its old
    // post.
    glm::vec3 post = Position();
    // Restarts the guard at the present position before the push, which makes post the guarded
    // point.
    walker->MoveStop(FinalState::Idle, false);
    walker->transform().SetPosition(post + glm::vec3(row.push, 0, 0));
    // Just longer than the 0.25 s check period, so a check has seen the push.
    game.RunFor(0.3f);
    if (row.walksBack) {
      EXPECT_LT(body->velocity().x, -0.1f) << "push " << row.push;
      game.RunFor(1);
      EXPECT_LE(Flat(Position() - post), walker->stopDistance + 0.02f);
    } else {
      EXPECT_LT(glm::length(body->velocity()), 1e-4f) << "push " << row.push;
      EXPECT_NEAR(Flat(Position() - post), row.push, 0.02f);
    }
  }
}

TEST_F(MoveScriptTest, FollowNeverEndsByItselfAndAnyCommandEndsIt) {
  engine::Transform& leader = game.scene().Find("Leader")->transform;
  walker->Follow(&leader);
  game.RunFor(4);  // long past reaching the leader
  // The leader moves after being reached, so a follow that had ended on arrival would leave the
  // walker standing. From near (0, 0, 5) the x share of the new heading is about 6 / 7.8, or some
  // 1.5 units per second.
  leader.SetPosition({-6, 0, 0});
  game.RunFor(0.2f);
  EXPECT_LT(body->velocity().x, -1);
  walker->MoveStop(FinalState::Idle, false);
  glm::vec3 stopped = Position();
  game.RunFor(1);
  EXPECT_LT(Flat(Position() - stopped), 0.05f);
}

TEST_F(MoveScriptTest, WalkBackBacksAwayWithoutTurning) {
  walker->LookTo({1, 0, 0});
  // Lets the turn finish first; otherwise leftover easing would look like turning during the walk
  // back.
  game.RunFor(1);
  glm::quat facing = walker->transform().rotation();
  walker->WalkBack();
  game.RunFor(0.5f);
  EXPECT_NEAR(body->velocity().x, -MoveScript::walkBackSpeed, 1e-3f);
  EXPECT_NEAR(glm::dot(walker->transform().rotation(), facing), 1, 1e-4f);
  // Backing off has no end point, so the speed must still hold after two more seconds.
  game.RunFor(2);
  EXPECT_NEAR(body->velocity().x, -MoveScript::walkBackSpeed, 1e-3f);
}

// Wander points lie within walkAroundMaxDistance of the centre, and a wander walk ends standing.
TEST_F(MoveScriptTest, WanderingStaysWithinOneUnitOfItsCentre) {
  glm::vec3 centre{3, 0, 2};
  walker->WalkToAround(centre);
  // Measuring starts only after arrival, because the approach from 3.6 units away would spoil the
  // farthest distance.
  ASSERT_TRUE(game.RunUntil([&] { return Flat(Position() - centre) < 0.12f; }, 5));
  float farthest = 0, lowest = 1, highest = -1;
  int walks = 0;
  bool wasMoving = false;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    game.Step();
    farthest = std::max(farthest, Flat(Position() - centre));
    lowest = std::min(lowest, Position().y);
    highest = std::max(highest, Position().y);
    bool moving = glm::length(body->velocity()) > 1e-3f;
    // Counts the change from standing to moving, so a walk lasting many frames counts once.
    if (moving && !wasMoving) ++walks;
    wasMoving = moving;
  }
  // The loop covers 40 s at 60 frames a second. Five waits of the full 6 s take 30 s, which leaves
  // 10 s for the walking.
  EXPECT_GE(walks, 5);  // every 2 to 6 s
  EXPECT_LE(farthest, MoveScript::walkAroundMaxDistance + walker->stopDistance);
  EXPECT_NEAR(lowest, centre.y, 0.05f);
  EXPECT_NEAR(highest, centre.y, 0.05f);
}

// Idle replaces only the routine in MoveCor: called while standing between two wander walks, the
// wandering goes on.
TEST_F(MoveScriptTest, IdleBetweenWanderWalksKeepsWandering) {
  glm::vec3 centre = Position();
  auto moving = [&] { return glm::length(body->velocity()) > 1e-3f; };
  walker->WalkToAround(centre);
  // Motion has to be seen first, or the wait for standing below would succeed before the first
  // walk.
  ASSERT_TRUE(game.RunUntil(moving, 1));
  ASSERT_TRUE(game.RunUntil([&] { return !moving(); }, 5));
  walker->Idle(Position(), false);
  glm::vec3 standing = Position();
  // The longest wait plus half a second: if Idle had ended the wandering, no walk would begin in
  // that time.
  ASSERT_TRUE(game.RunUntil([&] { return Flat(Position() - standing) > 0.05f; }, MoveScript::walkAroundMaxDelay + 0.5f));
  EXPECT_LE(Flat(Position() - centre), MoveScript::walkAroundMaxDistance + walker->stopDistance);
}

TEST_F(MoveScriptTest, SwitchingOffEndsMovementAndTurning) {
  walker->MoveTo(Position() + glm::vec3(5, 0, 0), FinalState::Idle, false);
  // Comes after MoveTo so that this facing, opposite to the walk, is the last target set.
  walker->LookTo({-1, 0, 0});
  walker->Activate(false);
  EXPECT_FALSE(walker->enabled());
  EXPECT_FALSE(walker->MoveCor.IsRunning());
  glm::quat facing = walker->transform().rotation();
  game.RunFor(0.5f);
  EXPECT_EQ(walker->transform().rotation(), facing);
  // The target rotation outlives being switched off, so turning resumes towards -x without a new
  // LookTo.
  walker->Activate(true);
  game.RunFor(0.5f);
  EXPECT_LT(walker->transform().forward().x, -0.5f);
}

}  // namespace

namespace {

// A mover cannot work without its tuning and body, nor a spotter without its character and
// volume: content that leaves one out is reported at load.
TEST(CharacterContentTest, MoversAndSpottersNeedTheirReferences) {
  test::TestGame game;
  struct Case {
    const char* components;
    const char* field;
  };
  // Each case leaves out one reference, and an explicit null counts as left out too. The object A
  // already carries a body and a trigger volume, so the references that are given can resolve.
  for (Case c : {Case{R"({"type": "MoveScript", "ThisRigidBody": "A"})", "MoveScript.MoveData"},
                 Case{R"({"type": "MoveScript", "MoveData": "Data/Test/Move"})", "MoveScript.ThisRigidBody"},
                 Case{R"({"type": "CharacterSpotter", "thisCollider": "A"})", "CharacterSpotter.attachedCharacter"},
                 Case{R"({"type": "CharacterSpotter", "attachedCharacter": null, "thisCollider": "A"})",
                      "CharacterSpotter.attachedCharacter"}}) {
    test::ProvideFighterContent();
    std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody"},
        {"type": "SphereCollider", "isTrigger": true}, )") +
                        c.components + "]}]}";
    try {
      game.Load(scene);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.field << " left out loaded";
    } catch (const engine::ContentError& e) {
      // The message must name both component and field, so an error about something else does not
      // pass.
      EXPECT_NE(std::string(e.what()).find(std::string("field \"") + c.field + "\": required, but not set"), std::string::npos)
          << e.what();
    }
  }
}

}  // namespace
