// The camera's follow and scripted move, and the cover's fades, timed on the fixed test clock.
#include <gtest/gtest.h>

#include "game/flow/CameraMove.h"
#include "game/flow/Cover.h"
#include "platform/core/Time.h"
#include "tests/support/TestGame.h"

namespace {

using game::CameraMove;
using game::Cover;

// The camera starts 10 up and 8 behind the player; the cover is a full-screen black image.
const char* Fixture = R"({"objects": [
  {"name": "Player", "position": [1, 0, 2]},
  {"name": "Camera", "position": [1, 10, -6], "components": [{"type": "CameraMove", "playerTR": "Player"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 1]},
      {"type": "Cover", "ThisImage": "UI/Cover", "SceneIndex": 0}]}]}]})";

constexpr float Frame = 1.0f / 60.0f;

class CameraCoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load(Fixture);
    game.Step();
  }
  glm::vec3 CameraPosition() { return CameraMove::instance->transform().position(); }
  engine::Transform& Player() { return game.scene().Find("Player")->transform; }
  float CoverAlpha() { return Cover::instance->ThisImage->color.a; }
  bool CoverShown() { return Cover::instance->sceneObject().activeSelf(); }

  test::TestGame game;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraCoverTest, FollowKeepsTheOffsetOnTheGroundPlane) {
  EXPECT_EQ(CameraMove::instance->cameraOffset, glm::vec3(0, 10, -8));
  Player().SetPosition({5, 3, 7});  // standing on something raised
  game.Step();
  ExpectNear(CameraPosition(), {5, 10, -1});
}

// A routine's first step runs at the call, with the frame time of the frame the call is in, and a
// phase that ends hands over to the next within the same frame; so the timings below hold to
// within a frame or two of the fixed 1/60 s clock.
TEST_F(CameraCoverTest, ScriptedMoveFliesOutHoldsAndComesBack) {
  const glm::vec3 target{20, 1, 20};
  CameraMove::instance->CameraMoveTo(target, 3);
  EXPECT_TRUE(CameraMove::instance->isUpdateLocked);
  game.RunFor(0.5f - Frame);
  ExpectNear(CameraPosition(), target + glm::vec3(0, 10, -8));
  Player().SetPosition({4, 0, 4});  // the return leg heads for where the player is by then
  game.RunFor(2.0f - 2 * Frame);
  ExpectNear(CameraPosition(), target + glm::vec3(0, 10, -8));
  EXPECT_TRUE(CameraMove::instance->isUpdateLocked);
  game.RunFor(0.5f - Frame);
  EXPECT_TRUE(CameraMove::instance->isUpdateLocked);
  game.Step(2);
  EXPECT_FALSE(CameraMove::instance->isUpdateLocked);
  ExpectNear(CameraPosition(), {4, 10, -4});
}

TEST_F(CameraCoverTest, SceneStartFadesTheCoverOut) {
  EXPECT_TRUE(CoverShown());
  EXPECT_LT(CoverAlpha(), 1.0f);
  game.RunFor(0.5f);
  EXPECT_FALSE(CoverShown());
  EXPECT_NEAR(CoverAlpha(), 0.0f, 1e-6f);
}

TEST_F(CameraCoverTest, FadesRunOnRealTime) {
  engine::Time::SetTimeScale(0);
  Cover::instance->In();
  game.RunFor(0.25f - Frame);
  EXPECT_NEAR(CoverAlpha(), 0.5f, 1e-4f);
  Cover::instance->Out();  // a new fade cancels the running one and starts from opaque
  EXPECT_NEAR(CoverAlpha(), 1.0f - Frame / 0.5f, 1e-4f);
  game.RunFor(0.5f);
  EXPECT_FALSE(CoverShown());
  EXPECT_EQ(game.engine().sceneIndex(), -1);  // the cancelled fade to black never loaded a scene
  engine::Time::SetTimeScale(1);
}

TEST_F(CameraCoverTest, TemporaryFadeTimings) {
  struct Case {
    float delay;
    float black;  // seconds the cover stays fully black
    float total;
  };
  for (const Case c : {Case{1.5f, 0.5f, 1.5f}, Case{0.8f, 0.0f, 1.0f}}) {
    SCOPED_TRACE(c.delay);
    Cover::instance->StartTemperalFade(c.delay);
    EXPECT_TRUE(CoverShown());
    game.RunFor(0.5f - 2 * Frame);
    EXPECT_LT(CoverAlpha(), 1.0f);
    game.Step();
    EXPECT_EQ(CoverAlpha(), 1.0f);
    game.RunFor(c.black);
    EXPECT_NEAR(CoverAlpha(), 1.0f, Frame / 0.5f + 1e-4f);
    game.RunFor(c.total - c.black - 0.5f - 3 * Frame);
    EXPECT_TRUE(CoverShown());
    game.Step(4);  // a fade's last frame is waited out before the cover hides
    EXPECT_FALSE(CoverShown());
    EXPECT_NEAR(CoverAlpha(), 0.0f, 1e-6f);
  }
}

TEST_F(CameraCoverTest, FadeInLoadsTheCoversScene) {
  Cover::instance->In();
  game.RunFor(0.5f + 2 * Frame);
  EXPECT_EQ(game.engine().sceneIndex(), 0);
  EXPECT_NE(game.scene().Find("Game Manager"), nullptr);
}

}  // namespace
