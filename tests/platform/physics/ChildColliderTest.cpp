// Colliders on objects below a body: each touches on its own object's layer, in trigger pairs,
// solid contacts and rays alike, and follows its object when it moves relative to the body.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/platform/physics/TriggerStepTest.h"

namespace {

using engine::Physics;
using test::Place;
using Calls = std::vector<std::string>;

class ChildColliderTest : public test::TriggerStepTest {
 protected:
  /// Layer a touches nothing but layer b.
  static void OnlyTouches(int a, int b) {
    for (int layer = 0; layer < Physics::LayerCount; ++layer) Physics::IgnoreLayerCollision(a, layer, layer != b);
  }
  /// The collider a ray straight down at (x, z) hits first on the layers of mask, or "".
  static std::string HitBelow(float x, float z, std::uint32_t mask) {
    engine::RaycastHit hit;
    if (!Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 20, mask)) return "";
    return hit.collider->sceneObject().name;
  }
  /// A fresh scene with a logged trigger zone 2 wide at x = 5 and a kinematic carrier at x = 1,
  /// turned a quarter about y so that its local +z is the world's +x.
  engine::SceneObject& ZoneAndTurnedCarrier() {
    game.Load(R"({"objects": []})");
    test::TriggerCalls().clear();
    auto& zone = Place(game.scene(), "zone", {5, 0, 0});
    test::Box(zone, glm::vec3(2), true);
    zone.AddComponent<test::TriggerLog>();
    auto& carrier = Place(game.scene(), "carrier", {1, 0, 0});
    carrier.transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    test::Body(carrier, true);
    return carrier;
  }
};

TEST_F(ChildColliderTest, SpotterMeetsTheChildColliderOnTheLayerItLooksFor) {
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger child" : "solid child");
    game.Load(R"({"objects": []})");
    test::TriggerCalls().clear();
    OnlyTouches(12, 13);
    auto& zombie = Place(game.scene(), "zombie", {0, 0, 0}, 9);
    test::Body(zombie, true);
    test::Sphere(zombie, 0.5f, false);
    auto& spotted = Place(game.scene(), "spotted", {0, 0, 1}, 13, &zombie.transform);
    test::Sphere(spotted, 0.5f, trigger);
    auto& spotter = Place(game.scene(), "spotter", {2, 0, 0}, 12);
    test::Sphere(spotter, 3, true);
    spotter.AddComponent<test::TriggerLog>();
    // The zombie's own collider (layer 9) lies inside the spotter too and is not reported.
    EXPECT_EQ(StepCalls(), Calls{"spotter>spotted"});
    spotted.layer = 9;
    EXPECT_EQ(StepCalls(), Calls{}) << "moved off the spotted layer: dropped without an exit";
    spotted.layer = 13;
    EXPECT_EQ(StepCalls(), Calls{"spotter>spotted"});
  }
}

/// A character on layer 10 walks at 2 units per second into another on layer 10, carrying ahead
/// of it a solid box on a child object of layer 15.
class ReachTest : public ChildColliderTest {
 protected:
  void Build() {
    auto& ground = Place(game.scene(), "ground", {0, -0.5f, 0});
    test::Box(ground, {40, 1, 40}, false);
    auto& a = Place(game.scene(), "pusher", {-4, 0, 0}, 10);
    pusher = &test::Character(a);
    auto& reach = Place(game.scene(), "reach", {1.2f, 1, 0}, 15, &a.transform);
    test::Box(reach, glm::vec3(0.6f), false);
    auto& b = Place(game.scene(), "standing", {0, 0, 0}, 10);
    standing = &test::Character(b);
    auto& driver = game.scene().CreateObject("driver").AddComponent<test::PushDriver>();
    driver.pusher = pusher;
    driver.standing = standing;
  }
  float Gap() const { return standing->transform().position().x - pusher->transform().position().x; }
  engine::Rigidbody* pusher = nullptr;
  engine::Rigidbody* standing = nullptr;
};

TEST_F(ReachTest, SolidChildColliderPushesOnlyWhatItsOwnLayerTouches) {
  struct Row {
    bool ignored;
    float minGap, maxGap;
  };
  // Capsules of radius 0.5 meet at a gap of 1; the box reaches 1.5 ahead, so it meets the other's
  // capsule at a gap of 2.
  for (Row row : {Row{true, 0.9f, 1.2f}, Row{false, 1.8f, 2.2f}}) {
    SCOPED_TRACE(row.ignored ? "15-10 ignored" : "15-10 touching");
    game.Load(R"({"objects": []})");
    Build();
    Physics::IgnoreLayerCollision(15, 10, row.ignored);
    game.RunFor(3);
    EXPECT_GT(standing->transform().position().x, 0.05f) << "the pusher has reached and pushed the other";
    EXPECT_GT(Gap(), row.minGap);
    EXPECT_LT(Gap(), row.maxGap);
  }
}

TEST_F(ChildColliderTest, RaysHitAChildColliderOnlyOnItsOwnLayer) {
  auto& body = Place(game.scene(), "body", {0, 0, 0}, 10);
  test::Body(body, true);
  test::Sphere(body, 0.5f, false);
  auto& reach = Place(game.scene(), "reach", {3, 0, 0}, 15, &body.transform);
  test::Sphere(reach, 0.5f, false);
  game.Step();
  EXPECT_EQ(HitBelow(3, 0, 1u << 15), "reach");
  EXPECT_EQ(HitBelow(3, 0, 1u << 10), "");
  EXPECT_EQ(HitBelow(0, 0, 1u << 10), "body");
  EXPECT_EQ(HitBelow(0, 0, 1u << 15), "");
}

TEST_F(ChildColliderTest, ChildMovedRelativeToItsBodyIsFollowedAtTheNextStep) {
  struct Row {
    const char* name;
    bool trigger;
    /// The body's own object has a solid collider too (the child is part of a compound).
    bool bodyCollider;
  };
  for (Row row : {Row{"trigger child", true, true}, Row{"solid child of a compound", false, true},
                  Row{"solid child alone", false, false}}) {
    SCOPED_TRACE(row.name);
    auto& carrier = ZoneAndTurnedCarrier();
    if (row.bodyCollider) test::Sphere(carrier, 0.5f, false);
    auto& child = Place(game.scene(), "child", {0, 0, 0}, 0, &carrier.transform);
    test::Sphere(child, 0.3f, row.trigger);
    EXPECT_EQ(StepCalls(), Calls{});

    child.transform.localPosition = {0, 0, 4};
    EXPECT_EQ(StepCalls(), Calls{"zone>child"});
    EXPECT_NEAR(carrier.transform.position().x, 1, 1e-5f) << "the body stays where it was";
    if (!row.trigger) {
      EXPECT_EQ(HitBelow(5, 0, Physics::AllLayers), "child");
    }
    if (row.bodyCollider) {
      EXPECT_EQ(HitBelow(1, 0, Physics::AllLayers), "carrier");
    }

    child.transform.localPosition = {0, 0, 0};
    EXPECT_EQ(StepCalls(), Calls{"zone<child"});
    EXPECT_EQ(HitBelow(5, 0, Physics::AllLayers), "");
  }
}

TEST_F(ChildColliderTest, ChildTurnedReparentedOrMovedFurtherUpIsFollowed) {
  using Change = void (*)(engine::Transform & child, engine::Transform & arm, engine::Transform & carrier);
  struct Row {
    const char* name;
    /// Where the arm, an object under the body's without a collider, stands.
    glm::vec3 arm;
    /// Takes the child's collider into the zone, and out again.
    Change in, out;
  };
  const Row rows[] = {
      {"turned in place",
       {0, 0, 0},
       [](engine::Transform& child, engine::Transform&, engine::Transform&) {
         child.localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
       },
       [](engine::Transform& child, engine::Transform&, engine::Transform&) { child.localRotation = glm::quat(1, 0, 0, 0); }},
      {"moved under another object, its local values kept",
       {0, 0, 8},
       [](engine::Transform& child, engine::Transform& arm, engine::Transform&) { child.SetParent(&arm, false); },
       [](engine::Transform& child, engine::Transform&, engine::Transform& carrier) { child.SetParent(&carrier, false); }},
      {"carried by the object above it",
       {0, 0, 0},
       [](engine::Transform& child, engine::Transform& arm, engine::Transform&) {
         child.SetParent(&arm, false);
         arm.localPosition = {0, 0, 8};
       },
       [](engine::Transform&, engine::Transform& arm, engine::Transform&) {
         arm.localPosition = {0, 0, 0};
       }},
  };
  for (const Row& row : rows) {
    for (bool trigger : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (trigger ? ", trigger child" : ", solid child of a compound"));
      // The collider, 4 behind its object, stands at x = -3 until the object turns half a turn
      // or moves 8 ahead.
      auto& carrier = ZoneAndTurnedCarrier();
      test::Sphere(carrier, 0.5f, false);
      auto& arm = Place(game.scene(), "arm", row.arm, 0, &carrier.transform);
      auto& child = Place(game.scene(), "child", {0, 0, 0}, 0, &carrier.transform);
      test::Sphere(child, 0.3f, trigger).SetCenter({0, 0, -4});
      EXPECT_EQ(StepCalls(), Calls{});
      EXPECT_EQ(StepCalls(), Calls{}) << "standing still";

      row.in(child.transform, arm.transform, carrier.transform);
      EXPECT_EQ(StepCalls(), Calls{"zone>child"});
      EXPECT_EQ(StepCalls(), Calls{}) << "standing still in the zone";
      row.out(child.transform, arm.transform, carrier.transform);
      EXPECT_EQ(StepCalls(), Calls{"zone<child"});
    }
  }
}

TEST_F(ChildColliderTest, ColliderKeptInPlaceWhileItsBodyAndItsObjectMoveApartStaysInTheZone) {
  auto& zone = Place(game.scene(), "zone", {5, 0, 0});
  test::Box(zone, glm::vec3(2), true);
  zone.AddComponent<test::TriggerLog>();
  // The body's only collider is on the child: the body's Bullet frame sits at the collider.
  auto& carrier = Place(game.scene(), "carrier", {3, 0, 0});
  test::Body(carrier, true);
  auto& child = Place(game.scene(), "child", {2, 0, 0}, 0, &carrier.transform);
  test::Sphere(child, 0.3f, false);
  EXPECT_EQ(StepCalls(), Calls{"zone>child"});
  EXPECT_EQ(StepCalls(), Calls{});
  // In the world the collider stays at x = 5; its body's frame comes back to where it stood.
  carrier.transform.localPosition.x -= 2;
  child.transform.localPosition.x += 2;
  EXPECT_EQ(StepCalls(), Calls{});
  EXPECT_EQ(StepCalls(), Calls{});
  EXPECT_EQ(HitBelow(5, 0, Physics::AllLayers), "child");
  child.transform.localPosition.x += 3;
  EXPECT_EQ(StepCalls(), Calls{"zone<child"});
}

}  // namespace
