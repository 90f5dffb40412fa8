// An object that faces the camera takes the camera's rotation on its first frame and keeps it as
// the camera turns; the camera is the one named, else its canvas's, else the main camera.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/FaceCamera.h"
#include "tests/support/TestGame.h"

namespace {

// Loads small scenes through TestGame, steps them and compares world rotations at the end of a
// frame. The first test uses this scene, whose four facing objects reach a camera by different
// routes, and runs one check before and after both cameras turn. The second uses a scene with no
// camera at all. Plain starts with a rotation of its own that must be replaced, and Child hangs
// under a parent rolled by 30 degrees, so copying the camera's rotation into its local one would
// fail.
const char* Scene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "rotation": [50, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Side", "rotation": [10, 90, 0], "components": [{"type": "Camera"}]},
  {"name": "Plain", "rotation": [0, 45, 0], "components": [{"type": "FaceCamera"}]},
  {"name": "Named", "components": [{"type": "FaceCamera", "targetCamera": "Side"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "WorldSpace", "worldCamera": "Side"},
    {"type": "RectTransform"}, {"type": "FaceCamera"}]},
  {"name": "Parent", "rotation": [0, 0, 30], "children": [{"name": "Child", "components": [{"type": "FaceCamera"}]}]}]})";

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the result is the cosine of half the angle between them, so a tolerance of 1e-5 lets
// through about half a degree.
float Alignment(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)); }

TEST(FaceCameraTest, TakesItsCamerasRotationAndFollowsItsTurns) {
  test::TestGame game;
  game.Load(Scene);
  game.Step();
  struct Case {
    const char* object;
    const char* camera;
  };
  const std::vector<Case> cases{{"Plain", "Main"}, {"Named", "Side"}, {"Canvas", "Side"}, {"Parent/Child", "Main"}};
  auto check = [&] {
    for (const Case& c : cases) {
      const glm::quat faced = game.scene().Find(c.object)->transform.rotation();
      EXPECT_NEAR(Alignment(faced, game.scene().Find(c.camera)->transform.rotation()), 1, 1e-5f) << c.object;
    }
  };
  check();
  game.scene().Find("Main")->transform.SetRotation(engine::EulerDegrees({35, -20, 0}));
  game.scene().Find("Side")->transform.SetRotation(engine::EulerDegrees({0, 180, 0}));
  // Only the cameras were turned by hand; the facing objects catch up during this step.
  game.Step();
  check();
}

TEST(FaceCameraTest, WithoutACameraTheRotationStays) {
  test::TestGame game;
  game.Load(R"({"objects": [{"name": "Plain", "rotation": [0, 45, 0], "components": [{"type": "FaceCamera"}]}]})");
  game.Step(2);
  EXPECT_EQ(game.scene().Find("Plain")->GetComponent<engine::FaceCamera>()->FacedCamera(), nullptr);
  EXPECT_NEAR(Alignment(game.scene().Find("Plain")->transform.rotation(), engine::EulerDegrees({0, 45, 0})), 1, 1e-5f);
}

}  // namespace
