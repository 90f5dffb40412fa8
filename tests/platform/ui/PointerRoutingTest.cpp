// Pointer routing: which element takes a press, where drag, up and click go afterwards, per
// pointer, and what happens when handlers change the tree while events are being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace {

// The log shared by every probe, in delivery order, so a test can check both who was called and
// when. It is global and outlives a test's game, which is why SetUp and the looped cases clear it.
std::vector<std::string> received;

// Records every pointer call it gets as "<object>.<Kind>"; a test can hook extra work onto a kind.
class UiProbe : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IDragHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler {
 public:
  // Runs after the call is logged and its data stored, so a hook that hides or destroys objects
  // cannot lose the record of the call that set it off.
  std::function<void(const std::string& kind)> hook;
  // A copy of the data of the latest call, overwritten by each one: after a tap it holds what the
  // click brought.
  engine::PointerEventData last;

  void OnPointerDown(const engine::PointerEventData& d) override { Record("Down", d); }
  void OnDrag(const engine::PointerEventData& d) override { Record("Drag", d); }
  void OnPointerUp(const engine::PointerEventData& d) override { Record("Up", d); }
  void OnPointerClick(const engine::PointerEventData& d) override { Record("Click", d); }

 private:
  void Record(const std::string& kind, const engine::PointerEventData& d) {
    received.push_back(sceneObject().name + "." + kind);
    last = d;
    if (hook) hook(kind);
  }
};

// On the default 1080 x 1920 screen a canvas unit is a pixel. Panel covers the screen; Button
// (100..300, 100..200) has a Label child without a handler; Glass (500..700) is not a raycast
// target; Top, on a canvas with a higher sorting order that comes first in the file, overlaps
// Low's Cover at (100..300, 1000..1200); Hidden is inactive; Dimmed's image is disabled.
const char* Fixture = R"({"objects": [
  {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Over", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 1000], "sizeDelta": [200, 200]},
      {"type": "Image"}, {"type": "UiProbe"}]}]},
  {"name": "Low", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "UiProbe"}], "children": [
      {"name": "Button", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
        {"type": "Image"}, {"type": "UiProbe"}], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "OK"}]}]},
      {"name": "Glass", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 500], "sizeDelta": [200, 200]},
        {"type": "Image", "raycastTarget": false}, {"type": "UiProbe"}]},
      {"name": "Hidden", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [800, 100], "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "UiProbe"}]},
      {"name": "Dimmed", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [800, 500], "sizeDelta": [200, 200]},
        {"type": "Image", "enabled": false}, {"type": "UiProbe"}]},
      {"name": "Cover", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 1000], "sizeDelta": [200, 200]},
        {"type": "Image"}, {"type": "UiProbe"}]}]}]}]})";

class PointerRoutingTest : public ::testing::Test {
 protected:
  // The type has to be registered before Load, because the fixture names UiProbe among its
  // components. No frame is stepped here, so a test's first Step is also the scene's first.
  void SetUp() override {
    engine::ComponentTypes::Register<UiProbe>("UiProbe");
    game.Load(Fixture);
    received.clear();
  }
  UiProbe& Probe(const std::string& path) { return *game.scene().Find(path)->GetComponent<UiProbe>(); }
  // Queues an event directly so that a test can choose the pointer id. Like the game's own pointer
  // calls it delivers nothing by itself: the handlers run in the next Step.
  void Push(engine::PointerInput::Kind kind, float x, float y, int id = 0) { engine::PointerQueue::Push({kind, {x, y}, id}); }

  test::TestGame game;
};

using Kind = engine::PointerInput::Kind;

TEST_F(PointerRoutingTest, PressGoesToTheTopmostRaycastTargetsNearestHandler) {
  struct Case {
    const char* what;
    glm::vec2 at;
    const char* expected;
  };
  // Label fills the left half of Button, x 100..200, so x 150 hits the label and its parent's
  // handler answers, while x 250 hits the button's own image. The point (300, 200) is the button's
  // far corner, which still counts as inside.
  const std::vector<Case> cases = {
      {"child over parent", {250, 150}, "Button.Down"},
      {"handler found on the hit label's parent", {150, 150}, "Button.Down"},
      {"only the panel there", {50, 50}, "Panel.Down"},
      {"non-raycast graphic is skipped", {600, 600}, "Panel.Down"},
      {"inactive object is skipped", {900, 200}, "Panel.Down"},
      {"disabled graphic is skipped", {900, 600}, "Panel.Down"},
      {"higher sorting order wins over later hierarchy", {200, 1100}, "Over.Down"},
      {"edge belongs to the element", {300, 200}, "Button.Down"},
  };
  for (const Case& c : cases) {
    received.clear();
    // Each press is released again so that no case leaves one held for the next. The Up and
    // perhaps a Click follow in the log, hence the check of the first entry alone.
    game.PointerDown(c.at.x, c.at.y);
    game.PointerUp(c.at.x, c.at.y);
    game.Step();
    ASSERT_FALSE(received.empty()) << c.what;
    EXPECT_EQ(received.front(), c.expected) << c.what;
  }
}

TEST_F(PointerRoutingTest, NothingUnderThePointerGetsNothing) {
  // Switching off Panel takes everything below it along, and Over lies elsewhere, so (50, 50) has
  // no target. The move and the release that follow have no press to belong to.
  game.scene().Find("Low/Panel")->SetActive(false);
  game.PointerDown(50, 50);
  game.PointerMove(60, 60);
  game.PointerUp(60, 60);
  game.Step();
  EXPECT_TRUE(received.empty());
}

TEST_F(PointerRoutingTest, DragAndUpFollowThePressWhereverThePointerGoes) {
  game.PointerDown(150, 150);
  game.PointerMove(600, 900);
  game.PointerMove(650, 950);
  game.PointerUp(650, 950);
  game.Step();
  // The press keeps its handler: (600, 900) and (650, 950) lie over Panel, yet Button gets both
  // drags and the Up. Panel sees nothing, and no Click comes because the release is off the
  // button.
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Button.Drag", "Button.Drag", "Button.Up"}));
  const auto& last = Probe("Low/Panel/Button").last;
  EXPECT_EQ(last.pressPosition, glm::vec2(150, 150));
  EXPECT_EQ(last.position, glm::vec2(650, 950));
  // The press object is the one that was hit, the label, and not the parent whose handler took the
  // press.
  EXPECT_EQ(last.pressObject, game.scene().Find("Low/Panel/Button/Label"));
}

TEST_F(PointerRoutingTest, ClickOnlyWhenReleasedOverTheSameHandler) {
  struct Case {
    const char* what;
    glm::vec2 down, up;
    std::vector<std::string> expected;
  };
  // What counts is the handler found at each end, not the graphic: label and button both lead to
  // Button. In the last case the release finds Button, a child of the pressed Panel, and that is
  // not the same handler, so there is no Click.
  const std::vector<Case> cases = {
      {"release where pressed", {250, 150}, {250, 150}, {"Button.Down", "Button.Up", "Button.Click"}},
      {"press on the label, release on the button", {150, 150}, {280, 180}, {"Button.Down", "Button.Up", "Button.Click"}},
      {"dragged off and back", {250, 150}, {250, 150}, {"Button.Down", "Button.Drag", "Button.Up", "Button.Click"}},
      {"release off the button", {250, 150}, {600, 900}, {"Button.Down", "Button.Up"}},
      {"release on the button after pressing the panel", {50, 50}, {250, 150}, {"Panel.Down", "Panel.Up"}},
  };
  for (const Case& c : cases) {
    received.clear();
    game.PointerDown(c.down.x, c.down.y);
    // Four expected calls mark the one case with a drag. The pointer goes out to (900, 900) and
    // returns, and the Click still comes: leaving the button in between does not cancel it.
    if (c.expected.size() == 4) game.PointerMove(900, 900);
    game.PointerUp(c.up.x, c.up.y);
    game.Step();
    EXPECT_EQ(received, c.expected) << c.what;
  }
}

TEST_F(PointerRoutingTest, EachPointerKeepsItsOwnPress) {
  Push(Kind::Down, 250, 150, 1);
  Push(Kind::Down, 200, 1100, 2);
  // Pointer 2 is now over Button, which pointer 1 holds, but its drag still goes to Over, where it
  // was pressed. It is later released within Over and clicks; pointer 1 is released at (900, 900)
  // and does not.
  Push(Kind::Move, 260, 160, 2);
  Push(Kind::Move, 900, 900, 1);
  Push(Kind::Up, 210, 1110, 2);
  Push(Kind::Up, 900, 900, 1);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Over.Down", "Over.Drag", "Button.Drag", "Over.Up", "Over.Click",
                                                "Button.Up"}));
  EXPECT_EQ(game.engine().GetSystem<engine::UISystem>()->pressCount(), 0u);
}

// A press outlasts the frame it began in: the drag and the release come one frame later each and
// still reach Button.
TEST_F(PointerRoutingTest, EventsAcrossFramesAreDeliveredInQueueOrder) {
  game.PointerDown(250, 150);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down"}));
  game.PointerMove(255, 155);
  game.Step();
  game.PointerUp(255, 155);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Button.Drag", "Button.Up", "Button.Click"}));
}

TEST_F(PointerRoutingTest, HandlerDeactivatingDuringDeliveryIsSafe) {
  // The button hides itself on press: the rest of the gesture reaches nothing, and the next press
  // at the same place falls through to the panel.
  Probe("Low/Panel/Button").hook = [this](const std::string& kind) {
    if (kind == "Down") game.scene().Find("Low/Panel/Button")->SetActive(false);
  };
  // All five events are delivered in one Step, so the target must be looked up as each is handled.
  // The second Down then sees the button already hidden and goes to Panel, while the first
  // gesture's move and Up are dropped, not passed on to Panel.
  game.PointerDown(250, 150);
  game.PointerMove(260, 160);
  game.PointerUp(260, 160);
  game.PointerDown(250, 150);
  game.PointerUp(250, 150);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Panel.Down", "Panel.Up", "Panel.Click"}));
}

// The release is over the button, so a Click would follow the Up. As the Up handler has hidden the
// button by then, the Click is dropped and does not fall through to Panel either.
TEST_F(PointerRoutingTest, UpHandlerHidingItsButtonCancelsTheClick) {
  Probe("Low/Panel/Button").hook = [this](const std::string& kind) {
    if (kind == "Up") game.scene().Find("Low/Panel/Button")->SetActive(false);
  };
  game.PointerDown(250, 150);
  game.PointerUp(250, 150);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Button.Up"}));
}

TEST_F(PointerRoutingTest, PressOnADestroyedElementIsDropped) {
  // Pointer 1 holds the button; pointer 2's tap on the panel destroys it. The later release of
  // pointer 1 must find nothing rather than a freed object.
  Probe("Low/Panel").hook = [this](const std::string& kind) {
    if (kind == "Click") game.scene().Destroy(*game.scene().Find("Low/Panel/Button"));
  };
  Push(Kind::Down, 250, 150, 1);
  Push(Kind::Down, 50, 50, 2);
  Push(Kind::Up, 50, 50, 2);
  game.Step();
  auto* ui = game.engine().GetSystem<engine::UISystem>();
  // Pointer 1 was not released, yet its press is gone by the end of the frame in which the button
  // was destroyed.
  EXPECT_EQ(ui->pressCount(), 0u);
  Push(Kind::Move, 260, 160, 1);
  Push(Kind::Up, 260, 160, 1);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Panel.Down", "Panel.Up", "Panel.Click"}));
}

// The second Down comes from the same pointer, so the held press is closed first: Button gets its
// Up before Panel gets the Down.
TEST_F(PointerRoutingTest, DownWithoutUpEndsTheEarlierPressWithoutAClick) {
  game.PointerDown(250, 150);
  game.PointerDown(50, 50);
  game.PointerUp(50, 50);
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Button.Up", "Panel.Down", "Panel.Up", "Panel.Click"}));
}

// The button spans 100..300 by 100..200, so the tap lands at (200, 150).
TEST_F(PointerRoutingTest, TapPressesTheCentreOfANamedElement) {
  game.Tap("Low/Panel/Button");
  game.Step();
  EXPECT_EQ(received, (std::vector<std::string>{"Button.Down", "Button.Up", "Button.Click"}));
  EXPECT_EQ(Probe("Low/Panel/Button").last.position, glm::vec2(200, 150));
}

// The reloaded scene has a button at the same place, but the press belonged to the old one, so the
// Up gives neither Up nor Click.
TEST_F(PointerRoutingTest, SceneReloadForgetsPresses) {
  game.PointerDown(250, 150);
  game.Step();
  game.Load(Fixture);
  received.clear();
  game.PointerUp(250, 150);
  game.Step();
  EXPECT_TRUE(received.empty());
}

}  // namespace
