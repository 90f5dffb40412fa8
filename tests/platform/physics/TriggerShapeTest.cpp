// Where a trigger's volume ends: a static trigger zone and a kinematic body with one solid
// collider placed just inside and just outside each other's reach, for every pair of primitives,
// rotated, scaled and offset. A case touches when the zone gets an enter call in the first step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>

#include "tests/platform/physics/PhysicsScene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::CapsuleCollider;
using engine::Scene;
using engine::SceneObject;
using test::Body;
using test::Box;
using test::Place;
using test::Sphere;

struct ShapeCase {
  const char* name;
  std::function<void(Scene&)> setUp;
  bool touching;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

CapsuleCollider& Capsule(SceneObject& o, float radius, float height, CapsuleCollider::Direction direction, bool trigger) {
  auto& c = o.AddComponent<CapsuleCollider>();
  c.SetRadius(radius);
  c.SetHeight(height);
  c.SetDirection(direction);
  c.SetTrigger(trigger);
  return c;
}

/// The zone: a static trigger object at the origin (its collider is added by the case).
SceneObject& Zone(Scene& s, glm::quat rotation = {1, 0, 0, 0}, glm::vec3 scale = glm::vec3(1)) {
  SceneObject& zone = Place(s, "zone", {0, 0, 0});
  zone.transform.localRotation = rotation;
  zone.transform.localScale = scale;
  zone.AddComponent<test::TriggerLog>();
  return zone;
}

/// The mover: a kinematic body (its solid collider is added by the case).
SceneObject& Mover(Scene& s, glm::vec3 at, glm::quat rotation = {1, 0, 0, 0}) {
  SceneObject& mover = Place(s, "mover", at);
  mover.transform.localRotation = rotation;
  Body(mover, true);
  return mover;
}

constexpr auto X = CapsuleCollider::Direction::X;
constexpr auto Y = CapsuleCollider::Direction::Y;
const float Diagonal = std::sqrt(0.5f);
const glm::quat AboutY45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
const glm::quat AboutZ90 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

/// A sphere of radius 0.5 on the mover at `at` against an upright capsule zone (radius 0.5,
/// height 2: the segment runs from y = -0.5 to 0.5).
std::function<void(Scene&)> SphereByCapsule(glm::vec3 at) {
  return [=](Scene& s) {
    Capsule(Zone(s), 0.5f, 2, Y, true);
    Sphere(Mover(s, at), 0.5f, false);
  };
}

/// A sphere of radius 0.5 on the mover at `at` against a box zone of edge 2.
std::function<void(Scene&)> SphereByBox(glm::vec3 at, glm::quat rotation = {1, 0, 0, 0}) {
  return [=](Scene& s) {
    Box(Zone(s, rotation), glm::vec3(2), true);
    Sphere(Mover(s, at), 0.5f, false);
  };
}

const glm::quat AboutZ45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
const glm::quat AboutX45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));

/// A capsule of radius 0.5 and height 2 along direction on the mover at `at` against a box zone
/// of edge 2 turned by 45 degrees about y.
std::function<void(Scene&)> CapsuleByBox(glm::vec3 at, CapsuleCollider::Direction direction) {
  return [=](Scene& s) {
    Box(Zone(s, AboutY45), glm::vec3(2), true);
    Capsule(Mover(s, at), 0.5f, 2, direction, false);
  };
}

/// A box of edge 2 on the mover against a box zone of edge 2, each turned as given.
std::function<void(Scene&)> BoxByBox(glm::quat zoneRotation, glm::vec3 at, glm::quat moverRotation) {
  return [=](Scene& s) {
    Box(Zone(s, zoneRotation), glm::vec3(2), true);
    Box(Mover(s, at, moverRotation), glm::vec3(2), false);
  };
}

const ShapeCase Cases[] = {
    {"SphereBySphereJustTouching",
     [](Scene& s) {
       Sphere(Zone(s), 1, true);
       Sphere(Mover(s, {1.49f, 0, 0}), 0.5f, false);
     },
     true},
    {"SphereBySphereJustApart",
     [](Scene& s) {
       Sphere(Zone(s), 1, true);
       Sphere(Mover(s, {1.51f, 0, 0}), 0.5f, false);
     },
     false},
    // A sphere's radius grows with the largest scale of its object.
    {"ScaledSphereJustTouching",
     [](Scene& s) {
       Sphere(Zone(s, {1, 0, 0, 0}, {1, 2, 1}), 1, true);
       Sphere(Mover(s, {2.49f, 0, 0}), 0.5f, false);
     },
     true},
    {"ScaledSphereJustApart",
     [](Scene& s) {
       Sphere(Zone(s, {1, 0, 0, 0}, {1, 2, 1}), 1, true);
       Sphere(Mover(s, {2.51f, 0, 0}), 0.5f, false);
     },
     false},
    {"OffsetSphereJustTouching",
     [](Scene& s) {
       Sphere(Zone(s), 1, true).SetCenter({0, 2, 0});
       Sphere(Mover(s, {0, 3.49f, 0}), 0.5f, false);
     },
     true},
    {"OffsetSphereJustApart",
     [](Scene& s) {
       Sphere(Zone(s), 1, true).SetCenter({0, 2, 0});
       Sphere(Mover(s, {0, 0.49f, 0}), 0.5f, false);
     },
     false},
    {"SphereByCapsuleSideJustTouching", SphereByCapsule({0.99f, 0.3f, 0}), true},
    {"SphereByCapsuleSideJustApart", SphereByCapsule({1.01f, 0.3f, 0}), false},
    {"SphereByCapsuleTopJustTouching", SphereByCapsule({0, 1.49f, 0}), true},
    {"SphereByCapsuleTopJustApart", SphereByCapsule({0, 1.51f, 0}), false},
    // 45 degrees off the top of the segment, where the cap is round and a box would not be.
    {"SphereByCapsuleCapJustTouching", SphereByCapsule({0.99f * Diagonal, 0.5f + 0.99f * Diagonal, 0}), true},
    {"SphereByCapsuleCapJustApart", SphereByCapsule({1.01f * Diagonal, 0.5f + 1.01f * Diagonal, 0}), false},
    // Lying along x, by rotation or by direction: the ends are at x = -1 and 1.
    {"RotatedCapsuleEndJustTouching",
     [](Scene& s) {
       Capsule(Zone(s, AboutZ90), 0.5f, 2, Y, true);
       Sphere(Mover(s, {1.49f, 0, 0}), 0.5f, false);
     },
     true},
    {"RotatedCapsuleEndJustApart",
     [](Scene& s) {
       Capsule(Zone(s, AboutZ90), 0.5f, 2, Y, true);
       Sphere(Mover(s, {1.51f, 0, 0}), 0.5f, false);
     },
     false},
    {"RotatedCapsuleSideJustApart",
     [](Scene& s) {
       Capsule(Zone(s, AboutZ90), 0.5f, 2, Y, true);
       Sphere(Mover(s, {0.4f, 1.01f, 0}), 0.5f, false);
     },
     false},
    {"CapsuleAlongXEndJustTouching",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, X, true);
       Sphere(Mover(s, {-1.49f, 0, 0}), 0.5f, false);
     },
     true},
    {"CapsuleAlongXSideJustApart",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, X, true);
       Sphere(Mover(s, {0.4f, 0, 1.01f}), 0.5f, false);
     },
     false},
    // Scaled across its axis by 2 the capsule's radius is 1 and its straight part is gone.
    {"ScaledCapsuleTopJustTouching",
     [](Scene& s) {
       Capsule(Zone(s, {1, 0, 0, 0}, {2, 1, 1}), 0.5f, 2, Y, true);
       Sphere(Mover(s, {0, 1.49f, 0}), 0.5f, false);
     },
     true},
    {"ScaledCapsuleTopJustApart",
     [](Scene& s) {
       Capsule(Zone(s, {1, 0, 0, 0}, {2, 1, 1}), 0.5f, 2, Y, true);
       Sphere(Mover(s, {0, 1.51f, 0}), 0.5f, false);
     },
     false},
    {"ParallelCapsulesJustTouching",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, Y, true);
       Capsule(Mover(s, {0.99f, 0.7f, 0}), 0.5f, 2, Y, false);
     },
     true},
    {"ParallelCapsulesJustApart",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, Y, true);
       Capsule(Mover(s, {1.01f, 0.7f, 0}), 0.5f, 2, Y, false);
     },
     false},
    // A capsule along x over the zone's top: the closest points are the zone's top end and the
    // middle of the mover's segment.
    {"CrossedCapsulesJustTouching",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, Y, true);
       Capsule(Mover(s, {0.3f, 1.49f, 0}), 0.5f, 2, X, false);
     },
     true},
    {"CrossedCapsulesJustApart",
     [](Scene& s) {
       Capsule(Zone(s), 0.5f, 2, Y, true);
       Capsule(Mover(s, {0.3f, 1.51f, 0}), 0.5f, 2, X, false);
     },
     false},
    // Segments that pass each other at a slant, closest between their insides.
    {"SkewCapsulesJustTouching",
     [](Scene& s) {
       Capsule(Zone(s, AboutZ90), 0.5f, 4, Y, true);
       Capsule(Mover(s, {0.2f, 0, 0.99f}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1))), 0.5f, 4, Y, false);
     },
     true},
    {"SkewCapsulesJustApart",
     [](Scene& s) {
       Capsule(Zone(s, AboutZ90), 0.5f, 4, Y, true);
       Capsule(Mover(s, {0.2f, 0, 1.01f}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1))), 0.5f, 4, Y, false);
     },
     false},
    {"SphereByBoxFaceJustTouching", SphereByBox({1.49f, 0.3f, -0.2f}), true},
    {"SphereByBoxFaceJustApart", SphereByBox({1.51f, 0.3f, -0.2f}), false},
    {"SphereInsideBoxTouches", SphereByBox({0.2f, 0.1f, 0}), true},
    // Beyond the vertical edge of a box turned by 45 degrees: the sharp edge is at x = 1.414.
    {"SphereByRotatedBoxEdgeTouching", SphereByBox({1.89f, 0, 0}, AboutY45), true},
    {"SphereByRotatedBoxEdgeApart", SphereByBox({1.92f, 0, 0}, AboutY45), false},
    // Boxes are rounded by their collision margin (0.04): edges and corners reach 0.04 * (sqrt 2 - 1)
    // and 0.04 * (sqrt 3 - 1) less far than a sharp box would.
    {"SphereByRotatedBoxEdgeRoundedAway", SphereByBox({1.905f, 0, 0}, AboutY45), false},
    {"SphereByBoxCornerTouching", SphereByBox(glm::vec3(2.19f / std::sqrt(3.0f)), {1, 0, 0, 0}), true},
    {"SphereByBoxCornerApart", SphereByBox(glm::vec3(2.24f / std::sqrt(3.0f)), {1, 0, 0, 0}), false},
    {"SphereByBoxCornerRoundedAway", SphereByBox(glm::vec3(2.215f / std::sqrt(3.0f)), {1, 0, 0, 0}), false},
    {"CapsuleByBoxFaceJustTouching",
     [](Scene& s) {
       Box(Zone(s), glm::vec3(2), true);
       Capsule(Mover(s, {1.49f, 0.5f, 0}), 0.5f, 2, Y, false);
     },
     true},
    {"CapsuleByBoxFaceJustApart",
     [](Scene& s) {
       Box(Zone(s), glm::vec3(2), true);
       Capsule(Mover(s, {1.51f, 0.5f, 0}), 0.5f, 2, Y, false);
     },
     false},
    // Capsules against a box turned by 45 degrees: beside its rounded vertical edge, and lying
    // across its top face.
    {"CapsuleByRotatedBoxEdgeTouching", CapsuleByBox({1.89f, 0, 0}, Y), true},
    {"CapsuleByRotatedBoxEdgeRoundedAway", CapsuleByBox({1.905f, 0, 0}, Y), false},
    {"CapsuleOverRotatedBoxJustTouching", CapsuleByBox({0.3f, 1.49f, 0.2f}, X), true},
    {"CapsuleOverRotatedBoxJustApart", CapsuleByBox({0.3f, 1.51f, 0.2f}, X), false},
    {"BoxByRotatedBoxCornerTouching", BoxByBox(AboutY45, {2.40f, 0, 0}, {1, 0, 0, 0}), true},
    {"BoxByRotatedBoxCornerApart", BoxByBox(AboutY45, {2.43f, 0, 0}, {1, 0, 0, 0}), false},
    // Two turned boxes whose edges cross: only the axis across both edges separates them.
    {"CrossedBoxEdgesTouching", BoxByBox(AboutZ45, {0, 2.80f, 0}, AboutX45), true},
    {"CrossedBoxEdgesApart", BoxByBox(AboutZ45, {0, 2.86f, 0}, AboutX45), false},
    {"BoxByBoxJustTouching",
     [](Scene& s) {
       Box(Zone(s), glm::vec3(2), true);
       Box(Mover(s, {1.99f, 0.5f, 0}), glm::vec3(2), false);
     },
     true},
    {"BoxByBoxJustApart",
     [](Scene& s) {
       Box(Zone(s), glm::vec3(2), true);
       Box(Mover(s, {2.01f, 0.5f, 0}), glm::vec3(2), false);
     },
     false},
};

class TriggerShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TriggerShapeTable, TouchesWhereTheShapesMeet) {
  test::TestGame game{{.frameTime = 0.02f}};
  test::TriggerCalls().clear();
  GetParam().setUp(game.scene());
  game.Step();
  bool entered = false;
  for (const std::string& call : test::TriggerCalls()) entered = entered || call == "zone>mover";
  EXPECT_EQ(entered, GetParam().touching);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TriggerShapeTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
