// Re-parenting that keeps the world pose, under parents mirrored on one or two axes (a scale of
// -1), rotated and scaled, and back to the scene root.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_access.hpp>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tests/support/TestGame.h"

namespace {

void ExpectSameMatrix(const glm::mat4& actual, const glm::mat4& expected) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      EXPECT_NEAR(actual[column][row], expected[column][row], 1e-4f) << "column " << column << " row " << row;
}

struct Pose {
  glm::vec3 position;
  glm::vec3 eulerDegrees;
  glm::vec3 scale;
};

void Apply(engine::Transform& t, const Pose& pose) {
  t.localPosition = pose.position;
  t.localRotation = engine::EulerDegrees(pose.eulerDegrees);
  t.localScale = pose.scale;
}

TEST(TransformTest, KeepWorldReparentingKeepsThePoseUnderMirroredParents) {
  const Pose plain{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
  const glm::vec3 childScale{0.5f, 2, 1};
  struct Case {
    const char* name;
    Pose from, to;  // the old parent's and the new parent's poses
    Pose toParent;  // above the new parent
    glm::vec3 scale;
  };
  const std::vector<Case> cases = {
      {"into a parent mirrored on x", plain, {{1, 2, 3}, {0, 0, 0}, {-1, 1, 1}}, plain, childScale},
      {"into a turned parent mirrored on x", plain, {{1, 2, 3}, {10, 40, 0}, {-1, 1, 1}}, plain, childScale},
      {"into a parent mirrored on x and y", plain, {{-2, 0, 1}, {0, 90, 0}, {-1, -1, 1}}, plain, childScale},
      {"into a mirrored parent of scale 2", plain, {{0, 1, 0}, {0, 30, 0}, {-2, 2, 2}}, plain, childScale},
      {"into a turned parent below a mirrored one",
       plain,
       {{1, 0, 0}, {0, 50, 15}, {1, 1, 1}},
       {{0, 0, 2}, {0, 0, 0}, {-1, 1, 1}},
       childScale},
      {"out of a mirrored parent", {{1, 0, 0}, {0, 25, 0}, {-1, 1, 1}}, plain, plain, childScale},
      {"between parents mirrored on different axes",
       {{1, 0, 0}, {0, 25, 0}, {-1, 1, 1}},
       {{0, 0, 5}, {0, -60, 0}, {1, 1, -1}},
       plain,
       childScale},
      {"flattened on one axis, into a mirrored parent", plain, {{1, 2, 3}, {10, 40, 0}, {-1, 1, 1}}, plain, {0.5f, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pose child{{0.5f, 1, -2}, {20, 70, -10}, c.scale};
    test::TestGame game;
    engine::SceneObject& from = game.scene().CreateObject("from");
    engine::SceneObject& above = game.scene().CreateObject("above");
    engine::SceneObject& to = game.scene().CreateObject("to", &above.transform);
    engine::SceneObject& gun = game.scene().CreateObject("gun", &from.transform);
    Apply(from.transform, c.from);
    Apply(above.transform, c.toParent);
    Apply(to.transform, c.to);
    Apply(gun.transform, child);
    const glm::mat4 world = gun.transform.localToWorld();
    gun.transform.SetParent(&to.transform, true);
    ExpectSameMatrix(gun.transform.localToWorld(), world);
    // Each axis keeps its length: the scale of the world over the scale of the parent.
    const glm::vec3 lengths = glm::abs(gun.transform.localScale);
    const glm::vec3 expected = glm::abs(child.scale * c.from.scale / (c.to.scale * c.toParent.scale));
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(lengths[axis], expected[axis], 1e-4f) << "axis " << axis;
    gun.transform.SetParent(nullptr, true);
    ExpectSameMatrix(gun.transform.localToWorld(), world);
  }
}

TEST(TransformTest, KeepWorldReparentingOfAMirroredChildKeepsItsMirror) {
  test::TestGame game;
  engine::SceneObject& mount = game.scene().CreateObject("mount");
  Apply(mount.transform, {{0, 1, 0}, {0, 45, 0}, {-1, 1, 1}});
  engine::SceneObject& gun = game.scene().CreateObject("gun");
  Apply(gun.transform, {{2, 1, 0}, {0, 45, 0}, {-1, 1, 1}});
  const glm::mat4 world = gun.transform.localToWorld();
  gun.transform.SetParent(&mount.transform, true);
  // Mirrored like its parent, the gun sits in it unmirrored and unturned.
  ExpectSameMatrix(gun.transform.localToWorld(), world);
  EXPECT_NEAR(gun.transform.localScale.x, 1, 1e-4f);
  EXPECT_NEAR(std::abs(glm::dot(gun.transform.localRotation, glm::quat(1, 0, 0, 0))), 1, 1e-4f);
}

// The world pose queries carry points up the chain without building matrices, and a pass's
// world matrices are shared between the transforms of a tree: each must still agree with the
// full product of the local matrices, under turned, unevenly scaled and mirrored parents, and a
// new pass must see local values written since the last one.
TEST(TransformTest, WorldPosesAgreeWithTheProductOfTheLocalMatrices) {
  struct Case {
    const char* name;
    Pose root, middle, leaf;
  };
  const std::vector<Case> cases = {
      {"at the root alone",
       {{1, 2, 3}, {10, 20, 30}, {2, 2, 2}},
       {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
       {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
      {"under turned parents scaled unevenly",
       {{1, 0, -2}, {0, 90, 0}, {2, 1, 0.5f}},
       {{0, 1.5f, 0}, {30, 0, 45}, {0.5f, 3, 1}},
       {{0.2f, -1, 0.4f}, {-15, 60, 5}, {1, 1, 2}}},
      {"under a mirrored parent",
       {{-3, 1, 0}, {0, 45, 0}, {-1, 1, 1}},
       {{1, 0, 1}, {20, 0, 0}, {1, -2, 1}},
       {{0, 2, 0}, {0, 0, 70}, {0.5f, 0.5f, -0.5f}}},
  };
  const glm::vec3 point{0.3f, -0.7f, 1.1f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame game;
    engine::SceneObject& root = game.scene().CreateObject("root");
    engine::SceneObject& middle = game.scene().CreateObject("middle", &root.transform);
    engine::SceneObject& leaf = game.scene().CreateObject("leaf", &middle.transform);
    engine::SceneObject& sibling = game.scene().CreateObject("sibling", &middle.transform);
    Apply(root.transform, c.root);
    Apply(middle.transform, c.middle);
    Apply(leaf.transform, c.leaf);
    Apply(sibling.transform, c.root);
    auto product = [](const engine::Transform& t) {
      glm::mat4 m = t.localMatrix();
      for (const engine::Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
      return m;
    };
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first pass" : "after the root and the middle moved");
      const glm::mat4 world = product(leaf.transform);
      const std::uint64_t pass = engine::Transform::NewPass();
      ExpectSameMatrix(leaf.transform.WorldMatrixIn(pass), world);
      ExpectSameMatrix(sibling.transform.WorldMatrixIn(pass), product(sibling.transform));
      ExpectSameMatrix(middle.transform.WorldMatrixIn(pass), product(middle.transform));
      ExpectSameMatrix(leaf.transform.localToWorld(), world);
      const glm::vec3 position = leaf.transform.position(), at = leaf.transform.TransformPoint(point);
      const glm::vec3 wantAt = glm::vec3(world * glm::vec4(point, 1));
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(position[axis], world[3][axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(at[axis], wantAt[axis], 1e-4f) << "axis " << axis;
      }
      root.transform.localPosition += glm::vec3(4, -1, 2);
      root.transform.localRotation = engine::EulerDegrees({5, -35, 0}) * root.transform.localRotation;
      middle.transform.localScale *= glm::vec3(1.5f, 1, 0.5f);
    }
  }
}

// A drawn leaf's matrix (WorldMatrixOnceIn) is the one WorldMatrixIn gives, bit for bit, whether
// its ancestors are only children (not kept for the pass) or share their parent (kept): along a
// chain of only children, under a parent drawn itself, as a parent gains a second child and loses
// it again, and once a leaf's only child is destroyed. Each pass must see the poses as they are.
TEST(TransformTest, DrawnLeavesGetTheMatrixOfTheirPassUnderOnlyChildrenAndShared) {
  test::TestGame game;
  engine::Scene& scene = game.scene();
  engine::SceneObject& root = scene.CreateObject("root");
  engine::SceneObject& limb = scene.CreateObject("limb", &root.transform);
  engine::SceneObject& mesh = scene.CreateObject("mesh", &limb.transform);
  engine::SceneObject& eye = scene.CreateObject("eye", &mesh.transform);
  engine::SceneObject& arm = scene.CreateObject("arm", &root.transform);
  engine::SceneObject& hand = scene.CreateObject("hand", &arm.transform);
  engine::SceneObject& sleeve = scene.CreateObject("sleeve", &arm.transform);
  Apply(root.transform, {{1, 0, -2}, {0, 90, 0}, {2, 1, 0.5f}});
  Apply(limb.transform, {{0, 1.5f, 0}, {30, 0, 45}, {0.5f, 3, 1}});
  Apply(mesh.transform, {{0.2f, -1, 0.4f}, {-15, 60, 5}, {1, 1, -2}});
  Apply(eye.transform, {{0.1f, 0.1f, 0.3f}, {0, 0, 0}, {0.2f, 0.2f, 0.2f}});
  Apply(arm.transform, {{-0.4f, 1.2f, 0}, {0, 0, -70}, {1, 1, 1}});
  Apply(hand.transform, {{0, -0.8f, 0}, {10, 0, 0}, {0.9f, 0.9f, 0.9f}});
  Apply(sleeve.transform, {{0, -0.3f, 0}, {0, 20, 0}, {1.1f, 1, 1.1f}});
  auto product = [](const engine::Transform& t) {
    glm::mat4 m = t.localMatrix();
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"as built", [] {}},
      {"after the only child's parent moved",
       [&] {
         limb.transform.localPosition += glm::vec3(0.5f, -2, 1);
         limb.transform.localRotation = engine::EulerDegrees({0, 25, 0}) * limb.transform.localRotation;
       }},
      {"with a second child under the limb", [&] { sleeve.transform.SetParent(&limb.transform, false); }},
      {"with the limb's second child gone back and the limb scaled",
       [&] {
         sleeve.transform.SetParent(&arm.transform, false);
         limb.transform.localScale *= glm::vec3(1, 0.5f, 2);
       }},
      {"with the mesh's only child destroyed",
       [&] {
         scene.Destroy(eye);
         scene.FlushDestroyed();
         limb.transform.localPosition.x -= 3;
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    std::vector<const engine::Transform*> drawn = {&mesh.transform, &hand.transform, &sleeve.transform, &limb.transform};
    if (mesh.transform.childCount() > 0) drawn.insert(drawn.begin() + 1, mesh.transform.GetChild(0));
    std::vector<glm::mat4> once;
    const std::uint64_t pass = engine::Transform::NewPass();
    for (const engine::Transform* t : drawn) once.push_back(t->WorldMatrixOnceIn(pass));
    const std::uint64_t kept = engine::Transform::NewPass();
    for (size_t i = 0; i < drawn.size(); ++i) {
      SCOPED_TRACE(drawn[i]->sceneObject().name);
      EXPECT_EQ(std::memcmp(&once[i], &drawn[i]->WorldMatrixIn(kept), sizeof(glm::mat4)), 0);
      ExpectSameMatrix(once[i], product(*drawn[i]));
    }
  }
}

// Unturned transforms skip the quaternion when their local matrix is built; the matrix must be the
// one the rotation gives bit for bit, signs of zeros included (a rotation with a negative zero is
// not unturned: it puts negative zeros in the matrix), under negative and zero scales.
TEST(TransformTest, LocalMatrixIsTheRotatedAndScaledAxesBitForBit) {
  const float negativeZero = -0.0f;
  const std::vector<glm::quat> rotations = {
      {1, 0, 0, 0},  {1, negativeZero, 0, 0},         {1, 0, negativeZero, 0},          {1, 0, 0, negativeZero},
      {-1, 0, 0, 0}, engine::EulerDegrees({0, 0, 0}), engine::EulerDegrees({0, 30, 0}), engine::EulerDegrees({-20, 75, 10}),
  };
  const std::vector<glm::vec3> scales = {{1, 1, 1}, {-2, 0.5f, negativeZero}, {0, -1, 3}};
  const glm::vec3 position{negativeZero, 2.5f, -1};
  test::TestGame game;
  engine::Transform& t = game.scene().CreateObject("turned").transform;
  for (size_t r = 0; r < rotations.size(); ++r)
    for (size_t s = 0; s < scales.size(); ++s) {
      SCOPED_TRACE("rotation " + std::to_string(r) + ", scale " + std::to_string(s));
      t.localPosition = position;
      t.localRotation = rotations[r];
      t.localScale = scales[s];
      const glm::mat3 axes = glm::mat3_cast(rotations[r]);
      const glm::mat4 want(glm::vec4(axes[0] * scales[s].x, 0), glm::vec4(axes[1] * scales[s].y, 0),
                           glm::vec4(axes[2] * scales[s].z, 0), glm::vec4(position, 1));
      const glm::mat4 got = t.localMatrix();
      for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
          EXPECT_EQ(std::memcmp(&got[column][row], &want[column][row], sizeof(float)), 0)
              << "column " << column << " row " << row << ": " << got[column][row] << " for " << want[column][row];
    }
}

}  // namespace
