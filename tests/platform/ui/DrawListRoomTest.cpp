// The UI's draw list has room for every graphic there is from its first collection on, so a
// window shown for the first time mid-game, or a second canvas switched on, adds items without
// moving the list.
#include <gtest/gtest.h>

#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace {

// HUD shows one image; Window (three graphics) starts hidden, and so does the whole Popup canvas
// (two graphics, one of them disabled).
const char* Fixture = R"({"objects": [
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Window", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}], "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Win"}]},
      {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]},
  {"name": "Popup", "active": false, "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Off", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]}]}]})";

TEST(DrawListRoomTest, ShowingMoreGraphicsKeepsTheListInPlace) {
  test::TestGame game;
  game.Load(Fixture);
  engine::UISystem& ui = *engine::UISystem::Current();
  const std::vector<engine::UIDrawItem>& first = ui.CollectDrawList();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GE(first.capacity(), engine::Graphic::Count());
  const engine::UIDrawItem* where = first.data();

  game.scene().Find("Hud/Window")->SetActive(true);
  game.scene().Find("Popup")->SetActive(true);
  game.Step();
  const std::vector<engine::UIDrawItem>& all = ui.CollectDrawList();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.data(), where);
  EXPECT_EQ(all.back().graphic, game.scene().Find("Popup/Back")->GetComponent<engine::Graphic>());
}

}  // namespace
