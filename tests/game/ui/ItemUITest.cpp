// The item panel from its content template: it names the chest's reward in the item's colour,
// reveals once per scene load, and an empty chest shows "EMPTY" alone in black.
#include <gtest/gtest.h>

#include "game/ui/ItemUI.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using game::ItemUI;

// One sixtieth of a second. The waits below add or take off one frame so that a check falls
// clearly on one side of a moment in the animation.
constexpr float Frame = 1.0f / 60.0f;

const char* Fixture = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceWidth": 1080}], "children": [
    {"template": "Prefabs/UI/ItemUI", "name": "Item UI"}]}]})";

class ItemUITest : public ::testing::Test {
 protected:
  // The back colour is read before any activation, because Activate drops its alpha to 0 and the
  // tests later compare against the authored value. The lookup by path finds the panel although it
  // is still inactive.
  void SetUp() override {
    game.Load(Fixture);
    game.Step();
    panel = game.scene().Find("UI/Item UI")->GetComponent<ItemUI>();
    back = panel->backImage->color;
  }
  bool TitleShown() const { return panel->titleText->sceneObject().activeSelf(); }

  test::TestGame game;
  ItemUI* panel = nullptr;
  glm::vec4 back{0};
};

TEST_F(ItemUITest, RevealsTheItemOnceInItsColour) {
  const glm::vec4 red{1, 0.2f, 0.1f, 1};
  EXPECT_FALSE(panel->sceneObject().activeSelf());
  panel->Activate("GOLDEN GUN", red);
  EXPECT_TRUE(panel->sceneObject().activeSelf());
  EXPECT_TRUE(TitleShown());
  EXPECT_EQ(panel->itemText->text, "GOLDEN GUN");
  EXPECT_EQ(panel->itemTextOutLine->effectColor, red);
  EXPECT_EQ(panel->backImage->color.a, 0);
  EXPECT_EQ(panel->itemText->transform().localScale, glm::vec3(0));
  // Stops one frame short of the 0.2 s delay, so the scale must still be exactly zero.
  game.RunFor(0.2f - Frame);
  EXPECT_EQ(panel->titleText->transform().localScale, glm::vec3(0)) << "nothing grows during the first 0.2 s";
  // Brings the total to 0.2 + 0.15 = 0.35 s, the middle of the growth between 0.2 s and 0.5 s. The
  // bounds 0.3 and 0.7 leave room around one half.
  game.RunFor(0.15f + Frame);
  EXPECT_GT(panel->itemText->transform().localScale.x, 0.3f);
  EXPECT_LT(panel->itemText->transform().localScale.x, 0.7f);
  // The total is now 0.5 s plus one frame. The spare frame lets the routine land on its end
  // values, which are compared exactly.
  game.RunFor(0.15f + Frame);
  EXPECT_EQ(panel->itemText->transform().localScale, glm::vec3(1));
  EXPECT_EQ(panel->titleText->transform().localScale, glm::vec3(1));
  EXPECT_EQ(panel->backImage->color, back);

  // The chest asks again; neither another item nor an empty chest changes anything.
  panel->Activate("OTHER", {0, 0, 1, 1});
  panel->ActivateEmpty();
  game.Step();
  EXPECT_EQ(panel->itemText->text, "GOLDEN GUN");
  EXPECT_EQ(panel->itemTextOutLine->effectColor, red);
  EXPECT_TRUE(TitleShown());
  EXPECT_EQ(panel->itemText->transform().localScale, glm::vec3(1));
}

TEST_F(ItemUITest, AnEmptyChestShowsOnlyEmptyInBlack) {
  panel->ActivateEmpty();
  EXPECT_EQ(panel->itemText->text, "EMPTY");
  EXPECT_FALSE(TitleShown());
  EXPECT_EQ(panel->itemTextOutLine->effectColor, glm::vec4(0, 0, 0, 1));
  // The empty panel runs to the same 0.5 s end as a named item, so one wait covers the whole
  // reveal.
  game.RunFor(0.5f + Frame);
  EXPECT_EQ(panel->itemText->transform().localScale, glm::vec3(1));
  EXPECT_EQ(panel->backImage->color, back);
}

}  // namespace
