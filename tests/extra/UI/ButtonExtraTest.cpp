// The press button: its tint while pressed, clicks bound in content, and the cases where no tint
// or no click must happen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/UI/Button/ButtonExtra.h"
#include "platform/ui/Image.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::UI::Button::ButtonExtra;

// Counts the calls content binds to it.
class ClickCounter : public engine::Component {
 public:
  // Goes up both for taps and for OnClick called from code, and is shared by the buttons that bind
  // to it.
  int clicks = 0;
  void Describe(engine::Fields& f) override {
    // The name has to match the "method" entries in the fixture, since content finds the function
    // by this text.
    f.Method("Count", [this] { ++clicks; });
  }
};

// A button (100..300, 100..200) whose click is bound in content to the counter, a second button
// with the same look that has Transition None, one that lists no targets (100..300, 400..500) and
// one whose list is empty (500..700, 400..500).
const char* Fixture = R"({"objects": [
  {"name": "Counter", "components": [{"type": "ClickCounter"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "ButtonExtra", "TargetGraphics": ["UI/Button", "UI/Button/Label"],
       "onClickEvent": [{"object": "Counter", "component": "ClickCounter", "method": "Count"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "OK"}]}]},
    {"name": "Plain", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 100], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "ButtonExtra", "Transition": "None", "TargetGraphics": ["UI/Plain"],
       "onClickEvent": [{"object": "Counter", "component": "ClickCounter", "method": "Count"}]}]},
    {"name": "Unlisted", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 400], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "ButtonExtra"}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Go"}]}]},
    {"name": "Empty", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 400], "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "ButtonExtra", "TargetGraphics": []}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "No"}]}]}]}]})";

class ButtonExtraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before Load, because the fixture names this type and the scene could not build
    // it otherwise.
    engine::ComponentTypes::Register<ClickCounter>("ClickCounter");
    game.Load(Fixture);
    game.Step();
  }
  // Reads the tint, which is separate from the graphic's own colour, so the tests see the press
  // effect alone.
  glm::vec4 Tint(const char* path) { return game.scene().Find(path)->GetComponent<engine::Graphic>()->tint(); }
  int Clicks() { return game.scene().Find("Counter")->GetComponent<ClickCounter>()->clicks; }

  test::TestGame game;
};

TEST_F(ButtonExtraTest, PressTintsAtNinetyPercentAndReleaseRestores) {
  // The middle of the button, which spans 100 to 300 across and 100 to 200 up.
  game.PointerDown(200, 150);
  game.Step(2);
  // Two frames are too short for the whole fade, so the value must lie strictly between 0.9 and 1.
  EXPECT_LT(Tint("UI/Button").r, 1.0f);
  EXPECT_GT(Tint("UI/Button").r, 0.9f);  // still fading
  game.RunFor(0.06f);
  EXPECT_EQ(Tint("UI/Button"), glm::vec4(0.9f, 0.9f, 0.9f, 1));
  // The label is listed in TargetGraphics beside the button itself, so it has to reach the same
  // tint.
  EXPECT_EQ(Tint("UI/Button/Label"), glm::vec4(0.9f, 0.9f, 0.9f, 1));
  // The graphic's own colour never changes; only what is drawn does.
  EXPECT_EQ(game.scene().Find("UI/Button")->GetComponent<engine::Image>()->color, glm::vec4(1));
  game.PointerUp(200, 150);
  game.RunFor(0.1f);
  EXPECT_EQ(Tint("UI/Button"), glm::vec4(1));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonExtraTest, ReleaseOffTheButtonRestoresTheTintWithoutAClick) {
  game.PointerDown(200, 150);
  // The pointer leaves the button while still held, so the release happens at a point outside it.
  game.PointerMove(900, 900);
  game.PointerUp(900, 900);
  game.RunFor(0.1f);
  EXPECT_EQ(Tint("UI/Button"), glm::vec4(1));
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonExtraTest, NoTransitionKeepsTheTintButStillClicks) {
  game.Tap("UI/Plain");
  game.Step();
  EXPECT_EQ(Tint("UI/Plain"), glm::vec4(1));
  // The plain button is bound to the same counter, so one tap gives one click even without a tint.
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonExtraTest, OnClickRaisesTheSameListenersAsATap) {
  auto* button = game.scene().Find("UI/Button")->GetComponent<ButtonExtra>();
  int runTime = 0;
  // Added beside the listener bound in content; neither may replace the other.
  button->OnClickEvent().Subscribe([&] { ++runTime; });
  button->OnClick();
  game.Tap("UI/Button");
  game.Step();
  // One click comes from the direct call and one from the tap, and both listeners must have seen
  // both.
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(runTime, 2);
}

TEST_F(ButtonExtraTest, EmptyTargetsShowNothingAndResetTargetsTheWholeButton) {
  auto* button = game.scene().Find("UI/Button")->GetComponent<ButtonExtra>();
  // Clearing the list at run time is a choice of no targets, so the press must not fall back to
  // the button's own graphics.
  button->TargetGraphics.clear();
  game.PointerDown(200, 150);
  game.RunFor(0.1f);
  EXPECT_EQ(Tint("UI/Button"), glm::vec4(1));
  // The first press has to end before the targets change, so that the second one starts from an
  // untinted button.
  game.PointerUp(200, 150);
  game.Step();

  button->Reset();
  // The two graphics are the button's Image and the Text of its label.
  EXPECT_EQ(button->TargetGraphics.size(), 2u);
  game.PointerDown(200, 150);
  game.RunFor(0.1f);
  EXPECT_EQ(Tint("UI/Button/Label"), glm::vec4(0.9f, 0.9f, 0.9f, 1));
}

TEST_F(ButtonExtraTest, TargetsLeftUnlistedAreTheGraphicsOfTheButton) {
  struct Case {
    const char* button;
    glm::vec2 at;
    glm::vec4 pressed;  // the tint of the button and its label while pressed
  };
  // Leaving TargetGraphics out of the content and giving an empty list are different: the first
  // takes the button's graphics and darkens to 0.9, the second stays at 1. The points are the
  // middles of the two buttons.
  const std::vector<Case> cases = {
      {"UI/Unlisted", {200, 450}, {0.9f, 0.9f, 0.9f, 1}},
      {"UI/Empty", {600, 450}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    game.PointerDown(c.at.x, c.at.y);
    game.RunFor(0.1f);
    EXPECT_EQ(Tint(c.button), c.pressed);
    EXPECT_EQ(Tint((std::string(c.button) + "/Label").c_str()), c.pressed);
    // Released inside the loop so that the next case does not begin with a pointer still down.
    game.PointerUp(c.at.x, c.at.y);
    game.RunFor(0.1f);
    EXPECT_EQ(Tint(c.button), glm::vec4(1));
  }
}

}  // namespace
