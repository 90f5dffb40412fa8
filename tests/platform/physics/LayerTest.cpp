// Switching collisions between layers while things touch: trigger pairs and solid contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/platform/physics/TriggerStepTest.h"

namespace {

using engine::Physics;
using test::Place;
using Calls = std::vector<std::string>;

// Checks what the physics step does when collisions between two layers are switched off and on
// while things touch. The trigger tests stack bodies inside a logged zone, flip a switch or an
// object's layer, and compare the calls returned by the next StepCalls() with an exact list. The
// push tests add two dynamic characters to the same fixture and judge by positions instead. Each
// change is followed by a step before its effect on calls or positions is read.
class LayerTest : public test::TriggerStepTest {};

TEST_F(LayerTest, IgnoredPairDropsWithoutExitAndReentersWhenAllowed) {
  auto& zone = Place(game.scene(), "zone", {0, 0, 0}, 11);
  test::Box(zone, glm::vec3(2), true);
  zone.AddComponent<test::TriggerLog>();
  auto& player = Place(game.scene(), "player", {0, 0, 0}, 8);
  test::Body(player, true);
  test::Sphere(player, 0.5f, true);
  // Only the zone carries a TriggerLog, so the player's own trigger adds no entry.
  EXPECT_EQ(StepCalls(), Calls{"zone>player"});
  Physics::IgnoreLayerCollision(8, 11, true);
  // Set as 8 and 11 but read as 11 and 8: the order of the two layers must not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 8));
  EXPECT_EQ(StepCalls(), Calls{});
  // Leaving while ignored is no exit either, and coming back while ignored no enter.
  player.transform.localPosition = {5, 0, 0};
  EXPECT_EQ(StepCalls(), Calls{});
  player.transform.localPosition = {0, 0, 0};
  EXPECT_EQ(StepCalls(), Calls{});
  Physics::IgnoreLayerCollision(8, 11, false);
  // The ignored pair was forgotten, so allowing it during an overlap counts as a new enter,
  // reported once.
  EXPECT_EQ(StepCalls(), Calls{"zone>player"});
  EXPECT_EQ(StepCalls(), Calls{});
}

TEST_F(LayerTest, OtherLayerPairsAreUntouchedBySwitching) {
  auto& zone = Place(game.scene(), "zone", {0, 0, 0}, 11);
  test::Box(zone, glm::vec3(2), true);
  zone.AddComponent<test::TriggerLog>();
  for (auto [name, layer] : {std::pair{"p8", 8}, std::pair{"p9", 9}}) {
    auto& p = Place(game.scene(), name, {0, 0, 0}, layer);
    test::Body(p, true);
    test::Sphere(p, 0.5f, false);
  }
  Physics::IgnoreLayerCollision(8, 11, true);
  EXPECT_EQ(StepCalls(), Calls{"zone>p9"});
  // Neither switch concerns 9 against 11, so p9 stays inside without a second enter; forgetting
  // every pair on a switch would report it again.
  Physics::IgnoreLayerCollision(9, 10, true);
  Physics::IgnoreLayerCollision(8, 11, false);
  EXPECT_EQ(StepCalls(), Calls{"zone>p8"});
}

TEST_F(LayerTest, LayerChangeOfAnObjectTakesEffectAtTheNextStep) {
  auto& zone = Place(game.scene(), "zone", {0, 0, 0}, 11);
  test::Box(zone, glm::vec3(2), true);
  zone.AddComponent<test::TriggerLog>();
  auto& p = Place(game.scene(), "p", {0, 0, 0}, 12);
  test::Body(p, true);
  test::Sphere(p, 0.5f, false);
  Physics::IgnoreLayerCollision(11, 12, true);
  EXPECT_EQ(StepCalls(), Calls{});
  p.layer = 8;
  EXPECT_EQ(StepCalls(), Calls{"zone>p"});
  p.layer = 12;
  EXPECT_EQ(StepCalls(), Calls{}) << "dropped without an exit";
}

/// Two characters on a ground: the pusher walks at 2 units per second into the other, who is
/// told to stand still every tick.
class PushTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // One unit thick and centred at -0.5, so its top is at y 0, level with the characters' feet.
    auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
    test::Box(ground, {40, 1, 40}, false);
    auto& a = Place(game.scene(), "pusher", {-2, 0, 0}, 10);
    pusher = &test::Character(a);
    auto& b = Place(game.scene(), "standing", {0, 0, 0}, 10);
    standing = &test::Character(b);
    // PushDriver uses both pointers unchecked every tick, so they must be set before the first
    // step.
    auto& driver = game.scene().CreateObject("driver").AddComponent<test::PushDriver>();
    driver.pusher = pusher;
    driver.standing = standing;
  }
  float StandingX() const { return standing->transform().position().x; }
  engine::Rigidbody* pusher = nullptr;
  engine::Rigidbody* standing = nullptr;
};

TEST_F(PushTest, CharactersPushEachOtherOnlyWhileTheirLayersCollide) {
  // The pusher starts 2 away and capsules of radius 0.5 meet at 1, so it walks for about half a
  // second and pushes for the rest.
  game.RunFor(1);
  float pushedTo = StandingX();
  EXPECT_GT(pushedTo, 0.05f) << "the pusher has reached and pushed the other";
  EXPECT_LT(pusher->transform().position().x, pushedTo - 0.9f) << "capsules do not pass through each other";
  EXPECT_NEAR(standing->transform().up().y, 1, 1e-5f) << "pushed characters stay upright";

  Physics::IgnoreLayerCollision(10, 10, true);
  game.Step();
  float atSwitch = StandingX();
  game.RunFor(1);
  EXPECT_NEAR(StandingX(), atSwitch, 1e-4f) << "no push after the switch";
  // From about 1 behind, 2 units of walking end about 1 ahead.
  EXPECT_GT(pusher->transform().position().x, atSwitch + 1) << "the pusher walked through";

  // Back on while overlapping: the solver separates them again.
  Physics::IgnoreLayerCollision(10, 10, false);
  game.RunFor(0.5f);
  float gap = std::abs(pusher->transform().position().x - StandingX());
  EXPECT_GT(gap, 0.9f);
}

TEST_F(PushTest, StandingCharacterDoesNotSlideOrSink) {
  pusher->sceneObject().transform.localPosition = {-20, 0, 0};
  pusher->SetEnabled(false);
  game.RunFor(3);
  glm::vec3 at = standing->transform().position();
  EXPECT_NEAR(at.x, 0, 1e-4f);
  EXPECT_NEAR(at.z, 0, 1e-4f);
  EXPECT_NEAR(at.y, 0, 0.05f) << "rests on the ground";
}

}  // namespace
