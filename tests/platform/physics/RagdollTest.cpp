// Rag-dolls (limbs as bodies joined by joints, kinematic and collider-less until thrown) and
// run-to-run determinism.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::Rigidbody;
using engine::SceneObject;
using test::Place;

// Builds jointed bodies in small scenes and checks how they hang, fall, come to rest and freeze. A
// table of Limb entries feeds the Ragdoll constructor, which leaves every part kinematic with its
// collider off; Throw makes the parts dynamic and sets their speeds, and Activate(false) freezes
// them again. The other tests hang one limb from a kinematic anchor, play a busy scene twice to
// compare the results, and load a figure from JSON.
struct Limb {
  const char* name;
  glm::vec3 at;  // below the torso
  float radius, height;
  // Capsule centre relative to the limb's own origin. An arm 0.6 tall has it at -0.3, so the
  // origin is the top end, where the arm meets the torso.
  glm::vec3 center;
};

/// A standing figure: a torso at 1.2 with head, arms and legs below it, as a model would hold
/// them: kinematic limbs with their colliders off.
struct Ragdoll {
  // Filled by Add together with colliders, in the same order and torso first; the tests rely on
  // index 0 being the torso.
  std::vector<Rigidbody*> bodies;
  std::vector<engine::Collider*> colliders;
  Rigidbody* torso = nullptr;

  Ragdoll(engine::Scene& scene, glm::vec3 at) {
    auto& root = Place(scene, "torso", at + glm::vec3(0, 1.2f, 0));
    torso = &Add(root, 0.2f, 0.8f, {0, 0, 0});
    // Positions are local to the torso at 1.2. A leg's origin is then at 0.8, and its capsule, 0.8
    // tall and centred 0.4 lower, ends at the ground's height 0.
    const Limb limbs[] = {{"head", {0, 0.6f, 0}, 0.15f, 0.3f, {0, 0, 0}},
                          {"armL", {-0.32f, 0.3f, 0}, 0.08f, 0.6f, {0, -0.3f, 0}},
                          {"armR", {0.32f, 0.3f, 0}, 0.08f, 0.6f, {0, -0.3f, 0}},
                          {"legL", {-0.12f, -0.4f, 0}, 0.1f, 0.8f, {0, -0.4f, 0}},
                          {"legR", {0.12f, -0.4f, 0}, 0.1f, 0.8f, {0, -0.4f, 0}}};
    for (const Limb& l : limbs) {
      auto& o = Place(scene, l.name, l.at, 0, &root.transform);
      Add(o, l.radius, l.height, l.center);
      auto& joint = o.AddComponent<engine::Joint>();
      joint.connectedBody = torso;
      // Chosen by the side of the torso's centre: head (0.6) and arms (0.3) get the upward axis,
      // legs (-0.4) the downward one.
      joint.axis = l.at.y > 0 ? glm::vec3(0, 1, 0) : glm::vec3(0, -1, 0);
      joint.swingLimit = 60;
      joint.twistLimit = 20;
    }
  }
  Rigidbody& Add(SceneObject& o, float radius, float height, glm::vec3 center) {
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetCenter(center);
    capsule.SetEnabled(false);
    auto& body = o.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    bodies.push_back(&body);
    colliders.push_back(&capsule);
    return body;
  }
  // Colliders and dynamic motion go on and off together. With false the limbs turn kinematic where
  // they are, which keeps the pose they fell into.
  void Activate(bool activate) {
    for (auto* c : colliders) c->SetEnabled(activate);
    for (auto* b : bodies) {
      b->SetKinematic(!activate);
      b->SetDrag(1);
    }
  }
  /// Thrown away from a hit coming along hitDirection, upwards at 45 degrees.
  void Throw(glm::vec3 hitDirection) {
    Activate(true);
    // The height of the hit is dropped and the rest scaled to length 1 before adding up, which
    // gives the 45 degrees: {1, 0, 0} becomes about {0.71, 0.71, 0}. The hit needs a horizontal
    // part, since a zero vector cannot be normalised.
    glm::vec3 u = glm::normalize(glm::normalize(glm::vec3(hitDirection.x, 0, hitDirection.z)) + glm::vec3(0, 1, 0));
    for (auto* b : bodies) b->SetVelocity(u * 1.5f);
    // Must follow the loop, which gives the torso the slow limb speed too; the faster torso then
    // drags the limbs along.
    torso->SetVelocity(u * 7.0f);
  }
  std::vector<glm::vec3> Positions() const {
    std::vector<glm::vec3> out;
    for (auto* b : bodies) out.push_back(b->transform().position());
    return out;
  }
};

void Ground(engine::Scene& scene) {
  auto& ground = Place(scene, "ground", {0, -0.5f, 0});
  test::Box(ground, {40, 1, 40}, false);
}

TEST(RagdollTest, ThrownFromStandingPoseComesToRestOnTheGroundAndFreezes) {
  test::TestGame game{{.frameTime = 0.02f}};
  Ground(game.scene());
  Ragdoll doll(game.scene(), {0, 0, 0});
  std::vector<glm::vec3> standing = doll.Positions();
  game.RunFor(0.5f);
  EXPECT_EQ(doll.Positions(), standing) << "inactive limbs hold the pose against gravity";
  // One joint for each limb, counted even while both of its bodies are kinematic.
  EXPECT_EQ(engine::PhysicsWorld::Current()->stats().jointsActive, 5);

  doll.Throw({1, 0, 0});
  game.RunFor(6);
  std::vector<glm::vec3> lying = doll.Positions();
  EXPECT_GT(lying[0].x, 1) << "thrown away from the hit";
  for (size_t i = 0; i < doll.bodies.size(); ++i) {
    SCOPED_TRACE(doll.bodies[i]->sceneObject().name);
    EXPECT_LT(glm::length(doll.bodies[i]->velocity()), 0.05f) << "at rest";
    EXPECT_GT(lying[i].y, -0.02f) << "above the ground";
    // Standing, the lowest origin is a leg's at 0.8, so 0.6 tells the two poses apart for every
    // part.
    EXPECT_LT(lying[i].y, 0.6f) << "lying, not standing";
    // The joints keep every limb at its place on the torso.
    float rest = glm::length(standing[i] - standing[0]);
    // A distance from the torso stays the same however the figure has turned.
    EXPECT_NEAR(glm::length(lying[i] - lying[0]), rest, 0.1f);
  }

  doll.Activate(false);
  game.RunFor(1);
  EXPECT_EQ(doll.Positions(), lying) << "frozen where they lie";
}

TEST(RagdollTest, KinematicAnchorWithoutCollidersHoldsItsDynamicLimbAndCarriesIt) {
  test::TestGame game{{.frameTime = 0.02f}};
  auto& anchor = Place(game.scene(), "anchor", {0, 3, 0});
  auto& fixed = anchor.AddComponent<Rigidbody>();
  fixed.SetKinematic(true);
  auto& limb = Place(game.scene(), "limb", {0, 2.5f, 0});
  test::Sphere(limb, 0.1f, false);
  limb.AddComponent<Rigidbody>();
  limb.AddComponent<engine::Joint>().connectedBody = &fixed;
  game.RunFor(1);
  EXPECT_NEAR(glm::distance(limb.transform.position(), anchor.transform.position()), 0.5f, 0.05f) << "hangs on";
  anchor.transform.SetPosition({2, 3, 0});
  game.RunFor(2);
  EXPECT_NEAR(glm::distance(limb.transform.position(), anchor.transform.position()), 0.5f, 0.05f) << "carried along";
  EXPECT_GT(limb.transform.position().x, 1.5f);
}

TEST(RagdollTest, JointWaitingForItsBodyHoldsOnceTheBodyJoinsAndAgainWhenItComesBack) {
  test::TestGame game{{.frameTime = 0.02f}};
  auto& anchor = Place(game.scene(), "anchor", {0, 3, 0});
  auto& fixed = anchor.AddComponent<Rigidbody>();
  fixed.SetKinematic(true);
  // Off before the joint is made, so the joint starts without its partner.
  fixed.SetEnabled(false);
  auto& limb = Place(game.scene(), "limb", {0, 2.5f, 0});
  test::Sphere(limb, 0.1f, false);
  limb.AddComponent<Rigidbody>();
  limb.AddComponent<engine::Joint>().connectedBody = &fixed;
  auto distance = [&] { return glm::distance(limb.transform.position(), anchor.transform.position()); };
  game.RunFor(0.3f);
  ASSERT_GT(distance(), 0.7f) << "falls while the body it hangs on is away";

  fixed.SetEnabled(true);
  game.Step();
  // Measured after the join, because the limb has fallen from its authored distance of 0.5 and the
  // joint keeps the pose it finds.
  const float held = distance();
  anchor.transform.SetPosition({2, 3, 0});
  game.RunFor(2);
  EXPECT_NEAR(distance(), held, 0.05f) << "held where it was when the body joined, and carried along";
  EXPECT_GT(limb.transform.position().x, 1.5f);

  fixed.SetEnabled(false);
  game.RunFor(0.3f);
  ASSERT_GT(distance(), held + 0.3f) << "falls again once the body is away";
  fixed.SetEnabled(true);
  game.RunFor(3);
  // Compared with the first held distance, not the longer one after the second fall: rejoining
  // does not take a new pose.
  EXPECT_NEAR(distance(), held, 0.05f) << "pulled back to the pose the joint took first";
}

/// A rag-doll thrown through a trigger zone while characters walk in circles on the same ground.
struct Trace {
  std::vector<std::string> calls;
  std::vector<glm::vec3> positions;
};

class Walker : public engine::Component {
 public:
  std::vector<Rigidbody*> walkers;
  int tick = 0;
  void FixedUpdate() override {
    ++tick;
    for (size_t i = 0; i < walkers.size(); ++i) {
      // Counting ticks, not time, keeps runs alike. At 0.05 radians a tick a full turn takes about
      // 126 ticks, and each walker is one radian ahead of the one before.
      float a = 0.05f * static_cast<float>(tick) + static_cast<float>(i);
      walkers[i]->SetVelocity({3 * std::cos(a), 0, 3 * std::sin(a)});
    }
  }
};

Trace Play() {
  test::TestGame game{{.frameTime = 1.0f / 60.0f}};
  // The list is static and shared by the whole process; without this the second run would also
  // hold the first run's calls.
  test::TriggerCalls().clear();
  Ground(game.scene());
  auto& zone = Place(game.scene(), "zone", {2, 0.5f, 0});
  test::Box(zone, {2, 1, 6}, true);
  zone.AddComponent<test::TriggerLog>();
  Ragdoll doll(game.scene(), {0, 0, 0});
  auto& walker = game.scene().CreateObject("walker").AddComponent<Walker>();
  for (int i = 0; i < 6; ++i) {
    // Starts run from x -4 to 3.5 in steps of 1.5. The zone covers x 1 to 3, so w4 at x 2 begins
    // inside it.
    auto& o = Place(game.scene(), "w" + std::to_string(i), {-4.0f + 1.5f * static_cast<float>(i), 0, 2});
    walker.walkers.push_back(&test::Character(o));
    test::Sphere(o, 1.5f, true);
  }
  game.Step(10);
  doll.Throw({1, 0, 0.3f});
  game.RunFor(4);
  Trace trace;
  trace.calls = test::TriggerCalls();
  trace.positions = doll.Positions();
  for (auto* w : walker.walkers) trace.positions.push_back(w->transform().position());
  return trace;
}

TEST(DeterminismTest, SameRunTwiceGivesTheSameCallsAndPositions) {
  Trace first = Play();
  Trace second = Play();
  // Two empty lists would compare equal and prove nothing.
  EXPECT_FALSE(first.calls.empty());
  EXPECT_EQ(first.calls, second.calls);
  EXPECT_EQ(first.positions, second.positions) << "bitwise the same";
}

}  // namespace

namespace {

TEST(RagdollTest, AuthoredLimbsAndJointLoadFromContent) {
  test::TestGame game{{.frameTime = 0.02f}};
  game.Load(R"({"objects": [
    {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "torso", "position": [0, 1.2, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8, "enabled": false}],
     "children": [{"name": "head", "position": [0, 0.6, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "SphereCollider", "radius": 0.15, "enabled": false},
      {"type": "Joint", "connectedBody": "torso", "axis": [0, 1, 0], "swingLimit": 30, "twistLimit": 10}]}]}
  ]})");
  game.Step();
  auto stats = engine::PhysicsWorld::Current()->stats();
  // Torso and head count although their colliders are off; the ground has no Rigidbody and does
  // not.
  EXPECT_EQ(stats.bodies, 2);
  EXPECT_EQ(stats.colliders, 1) << "only the ground; the limbs' colliders are off";
  EXPECT_EQ(stats.jointsActive, 1);
  auto* head = game.scene().Find("torso/head");
  ASSERT_NE(head, nullptr);
  // The content names the connected body as text, which must resolve to that object's Rigidbody.
  EXPECT_EQ(head->GetComponent<engine::Joint>()->connectedBody, game.scene().Find("torso")->GetComponent<Rigidbody>());
}

}  // namespace
