// Keyboard steering as a finger: what the keys put into the pointer queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/VirtualFinger.h"
#include "platform/ui/PointerInput.h"

namespace {

using engine::PointerInput;
using engine::VirtualFinger;
using Key = VirtualFinger::Key;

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

std::string Describe(const PointerInput& input) {
  const char* kinds[] = {"Down", "Move", "Up"};
  const glm::vec2 d = (input.position - VirtualFinger::Anchor(Width, Height)) / VirtualFinger::DragDistance(Width, Height);
  char text[64];
  std::snprintf(text, sizeof text, "%s %.2f %.2f", kinds[static_cast<int>(input.kind)], d.x + 0.0f, d.y + 0.0f);
  return text;
}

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
    engine::PointerQueue::Clear();
    VirtualFinger finger;
    for (const auto& step : c.steps) {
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
  finger.Release();
  EXPECT_FALSE(finger.isDown());
  // Focus came back without the key's release: the finger stays up.
  finger.Update(Width, Height, 1);
  std::vector<std::string> got;
  for (const PointerInput& input : engine::PointerQueue::Take()) got.push_back(Describe(input));
  EXPECT_EQ(got, (std::vector<std::string>{"Down 0.00 0.00", "Move 0.00 1.00", "Up 0.00 1.00"}));
}

TEST(VirtualFingerTest, AnchorIsTheCentreOfTheLowerThird) {
  EXPECT_EQ(VirtualFinger::Anchor(600, 1200), glm::vec2(300, 200));
  EXPECT_FLOAT_EQ(VirtualFinger::DragDistance(600, 1200), 72);
  EXPECT_FLOAT_EQ(VirtualFinger::DragDistance(1200, 600), 72);
}

}  // namespace
