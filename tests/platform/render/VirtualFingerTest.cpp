// Keyboard steering as a finger: what the keys put into the pointer queue, and how a held key
// keeps steering when the scene under it is replaced.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/core/Screen.h"
#include "platform/render/VirtualFinger.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerInput.h"
#include "tests/support/TestGame.h"

namespace {

using engine::PointerInput;
using engine::VirtualFinger;
using Key = VirtualFinger::Key;

// Drives a VirtualFinger with key changes and checks the pointer events it produces. SetKey only
// records a key; Update turns the keys held at that moment into presses, drags and releases on the
// global PointerQueue. The first tests read that queue directly, while the last one lets a game
// deliver the events to a component on a full-screen image. Positions are compared as offsets in
// drag distances, which keeps the expected text independent of pixels. The queue and the steered
// log are shared between tests, so each test clears what it uses.
constexpr int Width = 600, Height = 1200;

struct KeyChange {
  Key key;
  bool down;
};

struct Case {
  const char* name;
  // Each step changes some keys, then Update runs once.
  std::vector<std::vector<KeyChange>> steps;
  // The queued events as "Kind dx dy" (offset from the anchor in drag distances, rounded to 0.01).
  std::vector<std::string> expected;
};

// Undoes the finger's scaling: on the 600 x 1200 screen the anchor is (300, 200) and the drag
// distance 72, so a Move to (300, 272) reads "Move 0.00 1.00". The kind indexes the name table, so
// the table must follow the order of the enum.
std::string Describe(const PointerInput& input) {
  const char* kinds[] = {"Down", "Move", "Up"};
  const glm::vec2 d = (input.position - VirtualFinger::Anchor(Width, Height)) / VirtualFinger::DragDistance(Width, Height);
  char text[64];
  // Adding 0.0f turns a negative zero into a plain one, which would otherwise print as "-0.00" and
  // fail the text comparison.
  std::snprintf(text, sizeof text, "%s %.2f %.2f", kinds[static_cast<int>(input.kind)], d.x + 0.0f, d.y + 0.0f);
  return text;
}

// A press starts at the anchor and the drag follows as a separate Move; the Up repeats the last
// position. A diagonal has length 1, so each axis gets 1/√2, or 0.71. An empty step still runs
// Update, which shows that unchanged keys queue nothing.
const std::vector<Case> Cases = {
    {"press drags up, release lifts",
     {{{Key::Up, true}}, {{Key::Up, false}}},
     {"Down 0.00 0.00", "Move 0.00 1.00", "Up 0.00 1.00"}},
    {"a held key repeats nothing", {{{Key::Left, true}}, {{Key::Left, true}}, {}}, {"Down 0.00 0.00", "Move -1.00 0.00"}},
    {"diagonal is normalised", {{{Key::Down, true}, {Key::Right, true}}}, {"Down 0.00 0.00", "Move 0.71 -0.71"}},
    {"a second key turns the drag",
     {{{Key::Up, true}}, {{Key::Right, true}}, {{Key::Up, false}}},
     {"Down 0.00 0.00", "Move 0.00 1.00", "Move 0.71 0.71", "Move 1.00 0.00"}},
    {"opposite keys rest at the anchor", {{{Key::Left, true}, {Key::Right, true}}}, {"Down 0.00 0.00"}},
    {"no keys, no finger", {{}, {{Key::Up, false}}}, {}},
};

TEST(VirtualFingerTest, KeysBecomeOneFingersPressDragAndRelease) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    // Events left over from an earlier case or test would otherwise be counted here.
    engine::PointerQueue::Clear();
    VirtualFinger finger;
    for (const auto& step : c.steps) {
      // The changes of one step are applied before the single Update, so Left and Right pressed
      // together cancel out and leave only the Down.
      for (const KeyChange& change : step) finger.SetKey(change.key, change.down);
      finger.Update(Width, Height, 3);
    }
    std::vector<std::string> got;
    for (const PointerInput& input : engine::PointerQueue::Take()) {
      EXPECT_EQ(input.pointerId, 3);
      got.push_back(Describe(input));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(VirtualFingerTest, ReleaseLiftsTheFingerAndForgetsHeldKeys) {
  engine::PointerQueue::Clear();
  VirtualFinger finger;
  finger.SetKey(Key::Up, true);
  finger.Update(Width, Height, 1);
  // Release queues the Up itself, without waiting for an Update, and drops the held Up key. If the
  // key were kept, the next Update would press again and add a second Down to the list.
  finger.Release();
  EXPECT_FALSE(finger.isDown());
  // Focus came back without the key's release: the finger stays up.
  finger.Update(Width, Height, 1);
  std::vector<std::string> got;
  for (const PointerInput& input : engine::PointerQueue::Take()) got.push_back(Describe(input));
  EXPECT_EQ(got, (std::vector<std::string>{"Down 0.00 0.00", "Move 0.00 1.00", "Up 0.00 1.00"}));
}

TEST(VirtualFingerTest, AnchorIsTheCentreOfTheLowerThird) {
  // The lower third is 400 high, so its middle is at 200.
  EXPECT_EQ(VirtualFinger::Anchor(600, 1200), glm::vec2(300, 200));
  EXPECT_FLOAT_EQ(VirtualFinger::DragDistance(600, 1200), 72);
  // Swapping width and height changes nothing: the distance follows the shorter side, 0.12 x 600 =
  // 72.
  EXPECT_FLOAT_EQ(VirtualFinger::DragDistance(1200, 600), 72);
}

// Global because the scene creates the stick from its type name and the test holds no pointer to
// it.
std::vector<std::string> steered;

// A full-screen stick that records what reaches it.
class SteeredStick : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
 public:
  void OnPointerDown(const engine::PointerEventData&) override { steered.push_back("Down"); }
  // Measures from the press position, so the result is the drag the keys asked for, in the same
  // units as Describe.
  void OnDrag(const engine::PointerEventData& d) override {
    const glm::vec2 offset =
        (d.position - d.pressPosition) / VirtualFinger::DragDistance(engine::Screen::width(), engine::Screen::height());
    char text[32];
    std::snprintf(text, sizeof text, "Drag %.2f %.2f", offset.x + 0.0f, offset.y + 0.0f);
    steered.push_back(text);
  }
  void OnPointerUp(const engine::PointerEventData&) override { steered.push_back("Up"); }
};

const char* StickScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "SteeredStick"}]}]}]})";

TEST(VirtualFingerTest, HeldKeySteersTheNextSceneToo) {
  // The scene names the component by this string, so it has to be registered before the first
  // Load.
  engine::ComponentTypes::Register<SteeredStick>("SteeredStick");
  struct Case {
    const char* name;
    // Key changes made while the new scene loads, before the next Update of the finger.
    std::vector<KeyChange> duringReload;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"the same key still held", {}, {"Down", "Drag 0.00 1.00"}},
      {"a second key joins", {{Key::Right, true}}, {"Down", "Drag 0.71 0.71"}},
      {"the key let go", {{Key::Up, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame game;
    game.Load(StickScene);
    // The finger lives outside the game and keeps its held keys across both loads.
    VirtualFinger finger;
    // The finger queues first and the game steps second, so events reach the stick within the same
    // frame.
    auto frame = [&] {
      finger.Update(engine::Screen::width(), engine::Screen::height(), 1);
      game.Step();
    };
    finger.SetKey(Key::Up, true);
    frame();
    ASSERT_EQ(steered, (std::vector<std::string>{"Down", "Drag 0.00 1.00"}));
    // Emptied before the reload, so an Up sent to either stick from here on would show up and fail
    // the case.
    steered.clear();
    game.Load(StickScene);
    for (const KeyChange& change : c.duringReload) finger.SetKey(change.key, change.down);
    frame();
    // A second frame shows that the held key gives the new scene one Down and one Drag, not a
    // repeat on each frame.
    frame();
    EXPECT_EQ(steered, c.expected);
    steered.clear();
  }
}

}  // namespace
