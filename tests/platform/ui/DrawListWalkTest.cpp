// The UI's draw list holds each shown graphic once, canvases in sorting then hierarchy order, and
// places every item where the graphic's own object is laid out: whatever else its object holds
// and in whatever order, below an object without a layout, inside a canvas below a canvas, and on
// a canvas in the world.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace {

// Bar has its outline before its layout; Group has no layout and is moved; Off is switched off;
// Inner is a canvas inside Hud, drawn as part of it; Sign is a canvas in the world, drawn with Back
// by hierarchy order (both sortingOrder 0) before Hud.
const char* Fixture = R"({"objects": [
  {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Bar", "components": [{"type": "Outline"},
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-40, 120]},
      {"type": "Image"}]},
    {"name": "Group", "position": [30, -20, 0], "children": [
      {"name": "Label", "scale": [2, 2, 1], "components": [
        {"type": "RectTransform", "anchoredPosition": [10, 5], "sizeDelta": [200, 40]}, {"type": "Text", "text": "12"},
        {"type": "Outline"}]}]},
    {"name": "Off", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},
    {"name": "Inner", "components": [{"type": "Canvas"}, {"type": "RectTransform", "sizeDelta": [300, 300]},
      {"type": "Image"}]}]},
  {"name": "Sign", "position": [5, 2, 3], "rotation": [0, 40, 0], "scale": [0.01, 0.01, 0.01], "components": [
    {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [400, 100]}], "children": [
    {"name": "Price", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Text", "text": "50"}]}]},
  {"name": "Back", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})";

TEST(DrawListWalkTest, EachShownGraphicOnceWhereItsObjectIsLaidOut) {
  test::TestGame game;
  game.Load(Fixture);
  game.Step();
  engine::UISystem& ui = *engine::UISystem::Current();
  // Twice: the second walk goes by what the first learned of the component types.
  for (int walk = 0; walk < 2; ++walk) {
    SCOPED_TRACE(walk);
    const std::vector<engine::UIDrawItem>& items = ui.CollectDrawList();
    const std::vector<std::string> order = {"Sign/Price", "Back/Fill", "Hud/Bar", "Hud/Group/Label", "Hud/Inner"};
    ASSERT_EQ(items.size(), order.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(order[i]);
      const engine::SceneObject& object = *game.scene().Find(order[i]);
      EXPECT_EQ(items[i].graphic, object.GetComponent<engine::Graphic>());
      const engine::UIPlacement expected = engine::RectTransform::PlacementOf(object);
      EXPECT_EQ(items[i].canvas, expected.canvas);
      EXPECT_EQ(items[i].placement.canvas, expected.canvas);
      EXPECT_EQ(items[i].placement.local.min, expected.local.min);
      EXPECT_EQ(items[i].placement.local.size, expected.local.size);
      EXPECT_EQ(items[i].placement.offset, expected.offset);
      EXPECT_EQ(items[i].placement.scale, expected.scale);
      EXPECT_EQ(items[i].corners, engine::RectTransform::CornersOf(expected));
    }
  }
}

TEST(DrawListWalkTest, FollowsChangesOfLayoutAndCanvasesAtOnce) {
  test::TestGame game;
  game.Load(Fixture);
  game.Step();
  engine::UISystem& ui = *engine::UISystem::Current();
  ASSERT_EQ(ui.CollectDrawList().size(), 5u);

  // Inner no longer below Hud: a canvas of its own, drawn by hierarchy order after Back.
  engine::SceneObject& inner = *game.scene().Find("Hud/Inner");
  inner.transform.SetParent(nullptr, false);
  // Bar's layout moves it: the next list places it anew.
  engine::SceneObject& bar = *game.scene().Find("Hud/Bar");
  bar.GetComponent<engine::RectTransform>()->anchoredPosition = {25, -60};
  game.scene().Find("Hud/Off")->GetComponent<engine::Graphic>()->SetEnabled(true);
  const std::vector<engine::UIDrawItem>& items = ui.CollectDrawList();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[2].graphic, inner.GetComponent<engine::Graphic>());
  EXPECT_EQ(items[2].canvas, inner.GetComponent<engine::Canvas>());
  EXPECT_EQ(items[3].graphic, bar.GetComponent<engine::Graphic>());
  EXPECT_EQ(items[3].placement.offset, engine::RectTransform::PlacementOf(bar).offset);
  EXPECT_EQ(items[5].graphic, game.scene().Find("Hud/Off")->GetComponent<engine::Graphic>());
}

// Canvases at many depths below plain objects, one of them deeper than most hierarchies go, all
// of one sorting order: they draw in depth-first order of the scene as it stands now (an object
// before what is below it, earlier siblings first), whatever order they were made in.
TEST(DrawListWalkTest, CanvasesOfOneSortingOrderDrawInHierarchyOrder) {
  using nlohmann::json;
  auto canvas = [](const std::string& name) {
    json mark = {{"name", name + " Mark"}, {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}})}};
    return json{{"name", name}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", json::array({mark})}};
  };
  auto plain = [](const std::string& name, json children) { return json{{"name", name}, {"children", children}}; };
  // Shallow and Close two levels down, Deep thirteen.
  json deep = canvas("Deep");
  for (int level = 11; level >= 0; --level) deep = plain("Level " + std::to_string(level), json::array({deep}));
  const json scene = {{"objects", json::array({plain("Stack", json::array({plain("Mid", json::array({canvas("Shallow")})),
                                                                           plain("Near", json::array({canvas("Close")}))})),
                                               canvas("Top"), plain("Side", json::array({canvas("Low")})),
                                               plain("Abyss", json::array({deep}))})}};
  test::TestGame game;
  game.Load(scene.dump());
  game.Step();
  const std::vector<std::string> made = {"Shallow", "Close", "Top", "Low", "Deep"};
  struct Case {
    const char* what;
    const char* moved;
    int to;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"as made", nullptr, 0, made},
      {"a root canvas moved first", "Top", 0, {"Top", "Shallow", "Close", "Low", "Deep"}},
      {"a plain parent moved before its sibling", "Stack/Near", 0, {"Top", "Close", "Shallow", "Low", "Deep"}},
      {"the deep branch moved up among the roots", "Abyss", 1, {"Top", "Deep", "Close", "Shallow", "Low"}},
      {"the branch of two moved first", "Stack", 0, {"Close", "Shallow", "Top", "Deep", "Low"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.moved) game.scene().Find(c.moved)->transform.SetSiblingIndex(c.to);
    const std::vector<engine::UIDrawItem>& items = engine::UISystem::Current()->CollectDrawList();
    ASSERT_EQ(items.size(), c.order.size());
    for (size_t i = 0; i < c.order.size(); ++i)
      EXPECT_EQ(items[i].graphic->sceneObject().name, c.order[i] + " Mark") << "item " << i;
  }
}

}  // namespace
