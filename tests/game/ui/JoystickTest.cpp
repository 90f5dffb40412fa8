// The joystick on the game scene's canvas: steering numbers, the rim, the zero-vector case, screen
// scaling, locking during a touch, the appear and disappear routines, the first touch and a touch
// on the first frame of a fresh scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>

#include "game/flow/Cover.h"
#include "game/flow/GameManager.h"
#include "game/ui/Joystick.h"
#include "platform/core/Screen.h"
#include "tests/support/TestGame.h"

namespace {

using game::Joystick;

// Cosine and sine of 25 degrees. A drag on the screen becomes a direction on the ground turned by
// that angle: up (0, 1) gives (Sin25, 0, Cos25) and right (1, 0) gives (Cos25, 0, -Sin25).
constexpr float Cos25 = 0.906308f, Sin25 = 0.422618f;

class JoystickTest : public ::testing::Test {
 protected:
  // Called by each test rather than from SetUp, so that a test can change the screen size first or
  // deliver a touch before the first step.
  void Load() {
    game.Load("Scenes/Game");
    game.Step();
  }
  // Reads the static instance on every call instead of keeping a pointer, so after a scene reload
  // it gives the new scene's joystick.
  Joystick& Stick() { return *Joystick::instance; }
  engine::SceneObject& Background() { return Stick().BackgroundRectTR->sceneObject(); }

  test::TestGame game;
};

// Compares each component within a small tolerance, since the turned directions are products of
// rounded sines and cosines.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(JoystickTest, DragGivesDirectionAndStrength) {
  Load();
  // The radius comes from the loaded scene, so the rows below are written as fractions of it and
  // hold for whatever size is authored.
  const float radius = Stick().Radius;
  struct Case {
    const char* what;
    glm::vec2 drag;  // pixels from the touch-down point
    glm::vec3 direction;
    float speed;
    glm::vec2 handle;
  };
  // Strength is the drag length over the radius, capped at 1: a drag of radius / 4 gives 0.25,
  // while 3 * radius gives 1 with the handle held at one radius. A zero drag has no direction to
  // normalise, so the expected output is plain forward without the 25 degree turn.
  const std::vector<Case> cases = {
      {"straight up turns 25 degrees", {0, radius / 2}, {Sin25, 0, Cos25}, 0.5f, {0, radius / 2}},
      {"straight right", {radius / 4, 0}, {Cos25, 0, -Sin25}, 0.25f, {radius / 4, 0}},
      {"beyond the radius stays on the rim", {3 * radius, 0}, {Cos25, 0, -Sin25}, 1.0f, {radius, 0}},
      {"back onto the touch-down point gives forward, unturned", {0, 0}, {0, 0, 1}, 0.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.PointerDown(540, 600);
    game.PointerMove(540 + 37, 600 - 12);  // somewhere else first, so every row sets the direction anew
    game.PointerMove(540 + c.drag.x, 600 + c.drag.y);
    game.Step();
    ExpectNear(Joystick::moveDirection, c.direction);
    EXPECT_NEAR(Joystick::speedMagnitude, c.speed, 1e-5f);
    EXPECT_NEAR(Stick().HandleRectTR->anchoredPosition.x, c.handle.x, 1e-3f);
    EXPECT_NEAR(Stick().HandleRectTR->anchoredPosition.y, c.handle.y, 1e-3f);
    EXPECT_TRUE(Joystick::isPressed);
    // Lifting the finger clears the pressed flag and the strength but not the direction, so code
    // that reads the direction after a release still gets the last heading.
    game.PointerUp(540 + c.drag.x, 600 + c.drag.y);
    game.Step();
    EXPECT_FALSE(Joystick::isPressed);
    EXPECT_EQ(Joystick::speedMagnitude, 0.0f);
    ExpectNear(Joystick::moveDirection, c.direction);  // kept after the finger lifts
  }
}

TEST_F(JoystickTest, TouchWithoutDragLeavesTheOutputAlone) {
  Load();
  game.PointerDown(300, 300);
  // This first drag leaves a direction behind that is not the default, so the comparison below
  // would notice if a bare touch reset it to forward.
  game.PointerMove(400, 300);
  game.PointerUp(400, 300);
  game.Step();
  glm::vec3 before = Joystick::moveDirection;
  game.PointerDown(700, 500);
  game.Step();
  EXPECT_EQ(Joystick::speedMagnitude, 0.0f);
  EXPECT_EQ(Joystick::moveDirection, before);
  // The background moves to where the finger went down. At this screen size one pixel is one
  // canvas unit, so the numbers match the touch.
  EXPECT_EQ(Stick().BackgroundRectTR->anchoredPosition, glm::vec2(700, 500));
}

TEST_F(JoystickTest, NarrowScreenScalesPixelsToCanvasUnits) {
  // The size is set before the scene loads, so the joystick starts out on the narrow screen.
  engine::Screen::SetSize(540, 960);
  Load();
  EXPECT_FLOAT_EQ(Stick().PositionScale(), 2.0f);
  // With a scale of 2 the touch at (100, 100) pixels lands at (200, 200) on the canvas, and the
  // drag of 50 pixels moves the handle 100 units. Strength is therefore 100 / Radius; dividing the
  // raw pixels by the radius would give half of that.
  game.PointerDown(100, 100);
  game.PointerMove(100, 150);
  game.Step();
  EXPECT_EQ(Stick().BackgroundRectTR->anchoredPosition, glm::vec2(200, 200));
  EXPECT_NEAR(Stick().HandleRectTR->anchoredPosition.y, 100.0f, 1e-3f);
  EXPECT_NEAR(Joystick::speedMagnitude, 100.0f / Stick().Radius, 1e-5f);
}

TEST_F(JoystickTest, FirstTouchStartsTheGameOnce) {
  Load();
  EXPECT_FALSE(game::GameManager::Started);
  // Two complete touches, yet the start event may be recorded only once: the second touch finds
  // the game already started.
  for (int i = 0; i < 2; ++i) {
    game.PointerDown(540, 500);
    game.PointerUp(540, 500);
    game.Step();
  }
  EXPECT_TRUE(game::GameManager::Started);
  auto calls = game.EventCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "publisherAnalytics.LevelStarted"), 1);
}

TEST_F(JoystickTest, AppearAndDisappearRoutines) {
  Load();
  // Taken before the first touch, because the appear routine changes the alpha of this same image.
  const glm::vec4 authored = Stick().BackgroundImage->color;
  EXPECT_FALSE(Background().activeSelf());
  game.PointerDown(540, 500);
  game.Step();
  EXPECT_TRUE(Background().activeSelf());
  EXPECT_LT(Stick().BackgroundImage->color.a, authored.a);
  game.RunFor(0.25f);
  EXPECT_EQ(Stick().BackgroundImage->color, authored);
  EXPECT_EQ(Stick().HandleRectTR->transform().localScale, glm::vec3(1));

  game.PointerUp(540, 500);
  // Two frames into the release the handle is already smaller, but the background stays active
  // until the shrinking has ended.
  game.Step(2);
  EXPECT_LT(Stick().HandleRectTR->transform().localScale.x, 1.0f);
  EXPECT_TRUE(Background().activeSelf());
  // Touching again while it shrinks stops the shrinking and shows it at full size at once.
  game.PointerDown(600, 500);
  game.Step();
  EXPECT_EQ(Stick().BackgroundRectTR->transform().localScale, glm::vec3(1));
  game.PointerUp(600, 500);
  // Enough time for the disappear routine to finish. Only then is the background switched off,
  // with the handle left at scale zero.
  game.RunFor(0.15f);
  EXPECT_FALSE(Background().activeSelf());
  EXPECT_EQ(Stick().HandleRectTR->transform().localScale, glm::vec3(0));
}

TEST_F(JoystickTest, LockDuringATouchZeroesTheOutputAndUnlockStartsClean) {
  Load();
  game.PointerDown(540, 500);
  game.PointerMove(540, 600);
  game.Step();
  ASSERT_GT(Joystick::speedMagnitude, 0.0f);
  // Locks while the finger is still down. The output is checked without a step in between, so Lock
  // itself has to clear the static values; with the object switched off, no later release could do
  // it.
  Stick().Lock();
  EXPECT_FALSE(Stick().sceneObject().activeSelf());
  EXPECT_EQ(Joystick::speedMagnitude, 0.0f);
  EXPECT_FALSE(Joystick::isPressed);
  // The finger that was down moves on and lifts: nothing reaches the locked joystick.
  game.PointerMove(540, 650);
  game.PointerUp(540, 650);
  game.Step();
  EXPECT_EQ(Joystick::speedMagnitude, 0.0f);

  Stick().UnLock();
  EXPECT_TRUE(Stick().sceneObject().activeSelf());
  // The new touch starts at its own point. A background at (300, 300) shows that nothing of the
  // interrupted touch at (540, 500) is carried over.
  game.PointerDown(300, 300);
  game.PointerMove(300, 350);
  game.Step();
  EXPECT_TRUE(Joystick::isPressed);
  EXPECT_GT(Joystick::speedMagnitude, 0.0f);
  EXPECT_EQ(Stick().BackgroundRectTR->anchoredPosition, glm::vec2(300, 300));
}

TEST_F(JoystickTest, TouchOnTheFirstFrameOfAFreshSceneShowsTheJoystick) {
  struct Case {
    const char* name;
    // Brings a fresh scene up and returns before the touch is sent, so that the touch meets the
    // scene as early as possible.
    std::function<void()> arrive;
  };
  const std::vector<Case> cases = {
      {"the game opens", [&] { game.Load("Scenes/Game"); }},
      {"the cover reloaded the stage",
       [&] {
         Load();
         // A marker that only the old scene contains. Once it can no longer be found, the cover
         // has replaced the scene, and the run stops there instead of stepping further.
         game.scene().CreateObject("old scene");
         game::Cover::instance->In();
         ASSERT_TRUE(game.RunUntil([&] { return game.scene().Find("old scene") == nullptr; }, 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The started flag is static and outlives a scene, so without this reset the second row would
    // pass on the first row's start.
    game::GameManager::ResetStatics();
    c.arrive();
    // Unlike Load, the opening row has taken no step yet, so the press and the drag are both
    // waiting when the scene runs its first frame.
    game.PointerDown(540, 500);
    game.PointerMove(540, 560);
    game.Step();
    EXPECT_TRUE(Joystick::isPressed);
    EXPECT_TRUE(Background().activeSelf());
    EXPECT_GT(Joystick::speedMagnitude, 0.0f);
    EXPECT_TRUE(game::GameManager::Started);
    game.PointerUp(540, 560);
    game.Step();
  }
}

}  // namespace
