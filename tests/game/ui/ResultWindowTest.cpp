// The victory and defeat windows from their content templates: the open routine grows the
// authored look in over 0.3 s, and their buttons fade to black through the cover and reload the
// scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/flow/Cover.h"
#include "game/ui/ResultWindow.h"
#include "game/ui/WindowLose.h"
#include "game/ui/WindowWin.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

// One sixtieth of a second, used both to work out the first step of the open routine and to run
// just past the end of a fade.
constexpr float Frame = 1.0f / 60.0f;

// The cover starts opaque black, so every load of this fixture begins with a fade that has to end
// before a window is tested. Its SceneIndex of 0 is the scene that the buttons are expected to
// lead to.
const char* Fixture = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceWidth": 1080}], "children": [
    {"template": "Prefabs/UI/WindowWin", "name": "Window Win"},
    {"template": "Prefabs/UI/WindowLose", "name": "Window Lose"},
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": false},
      {"type": "Cover", "ThisImage": "UI/Cover", "SceneIndex": 0}]}]}]})";

// The two windows are separate component types, so each row carries its own call to open.
// Everything after that goes through their shared ResultWindow.
struct Case {
  const char* path;
  std::function<void(engine::SceneObject&)> open;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"UI/Window Win", [](engine::SceneObject& o) { o.GetComponent<game::WindowWin>()->OpenWindow(); }},
      {"UI/Window Lose", [](engine::SceneObject& o) { o.GetComponent<game::WindowLose>()->OpenWindow(); }},
  };
  return cases;
}

class ResultWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Load(Fixture);
    game.RunFor(0.5f + 2 * Frame);  // the cover has faded the view in
  }
  test::TestGame game;
};

TEST_F(ResultWindowTest, OpeningGrowsTheAuthoredLookInOverAThirdOfASecond) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.path);
    engine::SceneObject& object = *game.scene().Find(c.path);
    auto& window = *object.GetComponent<game::ResultWindow>();
    EXPECT_FALSE(object.activeSelf());
    // The authored look is read before opening, since the routine overwrites these same values
    // from its first step. The alpha has to be above zero, or the fade checks would prove nothing.
    const glm::vec4 back = window.BackImage->color;
    const glm::vec3 title = window.TitleTR->localScale, button = window.ButtonNextTR->localPosition;
    ASSERT_GT(back.a, 0);
    c.open(object);
    EXPECT_TRUE(object.activeSelf());
    // The first step runs at once, on the last frame's time.
    const float t = Frame / 0.3f;
    // With t = (1/60) / 0.3, about 0.056, the back has 5.6 % of its alpha, the title 5.6 % of its
    // size, and the button sits 1000 * 0.944 = 944 units below its place.
    EXPECT_NEAR(window.BackImage->color.a, back.a * t, 1e-5f);
    EXPECT_NEAR(window.TitleTR->localScale.x, title.x * t, 1e-5f);
    EXPECT_NEAR(window.ButtonNextTR->localPosition.y, button.y - 1000 * (1 - t), 1e-2f);
    // The opening call already used up one frame, so this wait reaches 0.15 s, half of the
    // routine: the title is at half size and the button 500 units low.
    game.RunFor(0.15f - Frame);
    EXPECT_NEAR(window.TitleTR->localScale.y, title.y * 0.5f, 1e-4f);
    EXPECT_NEAR(window.ButtonNextTR->localPosition.y, button.y - 500, 0.05f);
    // One frame past 0.3 s, where the authored values must be back exactly and not just nearly.
    game.RunFor(0.15f + Frame);
    EXPECT_EQ(window.BackImage->color, back);
    EXPECT_EQ(window.TitleTR->localScale, title);
    EXPECT_EQ(window.ButtonNextTR->localPosition, button);
  }
}

TEST_F(ResultWindowTest, TheButtonFadesToBlackAndReloadsTheScene) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.path);
    // Loaded again for every row, because the previous row ended in the content scene, which has
    // replaced the fixture.
    game.Load(Fixture);
    game.RunFor(0.5f + 2 * Frame);
    engine::SceneObject& object = *game.scene().Find(c.path);
    c.open(object);
    game.RunFor(0.3f + Frame);
    EXPECT_FALSE(game::Cover::instance->sceneObject().activeSelf());
    game.Tap(std::string(c.path) + "/Button");
    game.Step();
    EXPECT_TRUE(game::Cover::instance->sceneObject().activeSelf());
    // Half of the 0.5 s fade, so alpha is near 0.5. One frame changes it by about 0.033, which the
    // tolerance of 0.05 allows for.
    game.RunFor(0.25f);
    EXPECT_NEAR(game::Cover::instance->ThisImage->color.a, 0.5f, 0.05f);
    // A scene loaded from text reports index -1, so this shows that the reload waits until the
    // screen is fully black.
    EXPECT_EQ(game.engine().sceneIndex(), -1);
    game.RunFor(0.25f + 2 * Frame);
    EXPECT_EQ(game.engine().sceneIndex(), 0);
    // The fixture has no object of this name, so finding one shows that the content's scene was
    // really loaded.
    EXPECT_NE(game.scene().Find("Game Manager"), nullptr);
  }
}

}  // namespace
