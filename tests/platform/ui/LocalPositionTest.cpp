// UI objects moved by their local position: in their parent's units, on top of their layout,
// carrying their children along.
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestGame.h"

namespace {

// On a 1080 x 1920 screen a canvas unit is a pixel. Panel is scaled 2, so its units are two
// pixels; Caption sits on the panel's centre.
const char* Scene = R"({"objects": [
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "scale": [2, 2, 1], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 400], "sizeDelta": [100, 50]}],
     "children": [
      {"name": "Caption", "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]},
      {"name": "Group", "children": [
        {"name": "Inner", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}]}]}]}]})";

TEST(LocalPositionTest, MovesTheElementInItsParentsUnitsWithItsChildren) {
  test::TestGame game;
  game.Load(Scene);
  game.Step();
  auto rect = [&](const char* path) { return game.scene().Find(path)->GetComponent<engine::RectTransform>()->ScreenRect(); };
  auto move = [&](const char* path, glm::vec3 to) { game.scene().Find(path)->transform.localPosition = to; };
  const glm::vec2 caption = rect("Screen/Panel/Caption").center();
  const glm::vec2 inner = rect("Screen/Panel/Group/Inner").center();
  EXPECT_NEAR(caption.x, 300, 1e-3f);
  EXPECT_NEAR(caption.y, 400, 1e-3f);

  struct Case {
    const char* what;
    const char* moved;
    glm::vec3 by;
    glm::vec2 captionShift, innerShift;
  };
  const Case cases[] = {
      {"a child moves in its scaled parent's units", "Screen/Panel/Caption", {0, 300, 0}, {0, 600}, {0, 0}},
      {"a parent carries its children", "Screen/Panel", {-50, 20, 0}, {-50, 20}, {-50, 20}},
      {"an object without a layout rectangle moves what is below it", "Screen/Panel/Group", {5, 0, 0}, {0, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    move(c.moved, c.by);
    const glm::vec2 movedCaption = rect("Screen/Panel/Caption").center() - caption;
    const glm::vec2 movedInner = rect("Screen/Panel/Group/Inner").center() - inner;
    EXPECT_NEAR(movedCaption.x, c.captionShift.x, 1e-3f);
    EXPECT_NEAR(movedCaption.y, c.captionShift.y, 1e-3f);
    EXPECT_NEAR(movedInner.x, c.innerShift.x, 1e-3f);
    EXPECT_NEAR(movedInner.y, c.innerShift.y, 1e-3f);
    // The layout itself is untouched: back at zero the element is where it was laid out.
    move(c.moved, {0, 0, 0});
    EXPECT_NEAR(rect("Screen/Panel/Caption").center().x, caption.x, 1e-3f);
    EXPECT_NEAR(rect("Screen/Panel/Caption").center().y, caption.y, 1e-3f);
  }
}

}  // namespace
