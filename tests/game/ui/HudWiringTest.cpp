// The play scene's display driven by a small stage of real fighters: the fight button follows the
// player on and off the base field and shows the line count, the friends-alive counter runs
// through a fight, and the progress bar moves as enemy units are cleared.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/characters/Enemy.h"
#include "game/characters/Friend.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/Field.h"
#include "game/flow/GameManager.h"
#include "game/ui/AttackButton.h"
#include "game/ui/FriendsAliveUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UIManager.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "tests/game/flow/StageFixture.h"
#include "tests/support/TestGame.h"

namespace {

using game::Field;
using nlohmann::json;

// The stage fixture with the play scene's own display in place of its bare fight button.
std::string SceneWithDisplay(const stage::Setup& setup) {
  json scene = json::parse(stage::Scene(setup));
  json& objects = scene["objects"];
  objects.erase(std::remove_if(objects.begin(), objects.end(), [](const json& o) { return o["name"] == "UI"; }), objects.end());
  std::ifstream file(engine::Content::FileOf("Scenes/Game"));
  const json game = json::parse(file);
  for (const json& o : game["objects"])
    if (o["name"] == "UI" || o["name"] == "UI Manager") objects.push_back(o);
  return scene.dump();
}

class HudWiringTest : public ::testing::Test {
 protected:
  void Load() {
    stage::ProvideData(setup);
    game.Load(SceneWithDisplay(setup));
    game::EnemyField::instance->StartField();
    game.Step();
    Hud().Show();
  }
  Field& TheField() { return *Field::instance; }
  game::GameUI& Hud() { return *game::UIManager::instance->GameUI; }
  game::AttackButton& Button() { return *Hud().AttackButton(); }
  game::FriendsAliveUI& Alive() { return *Hud().FriendsAliveUI(); }
  game::Friend& Fighter(int i) { return *game.scene().Find(stage::FriendPath(i))->GetComponent<game::Friend>(); }

  stage::Setup setup;
  test::TestGame game;
};

TEST_F(HudWiringTest, FightButtonFollowsThePlayerOnTheFieldAndCountsTheLine) {
  Load();
  EXPECT_FALSE(Button().sceneObject().activeSelf());
  TheField().Enter();
  EXPECT_TRUE(Button().sceneObject().activeSelf());
  TheField().Exit();
  EXPECT_FALSE(Button().sceneObject().activeSelf());

  TheField().AddFriend(&Fighter(0));
  EXPECT_EQ(Button().amountText->text, "1/2");
  TheField().SetLevel(3);
  EXPECT_EQ(Button().amountText->text, "1/5");
  TheField().AddFriend(&Fighter(1));
  EXPECT_EQ(Button().amountText->text, "2/5");

  TheField().Enter();
  TheField().StartFight();
  EXPECT_FALSE(Button().sceneObject().activeSelf());
  EXPECT_EQ(Button().amountText->text, "0/5");
}

TEST_F(HudWiringTest, FriendsAliveCounterRunsThroughALostFight) {
  Load();
  for (int i = 0; i < 2; ++i) TheField().AddFriend(&Fighter(i));
  TheField().StartFight();
  EXPECT_TRUE(Alive().sceneObject().activeSelf());
  EXPECT_EQ(Alive().amountText->text, "2/2");
  Fighter(0).Kill(false);
  EXPECT_EQ(Alive().amountText->text, "1/2");
  EXPECT_TRUE(Alive().sceneObject().activeSelf());
  Fighter(1).Kill(false);
  EXPECT_FALSE(TheField().IsFightActive());
  EXPECT_FALSE(Alive().sceneObject().activeSelf());
  EXPECT_EQ(Button().amountText->text, "0/2");

  // The next fight shows it again, counted afresh.
  TheField().AddFriend(&Fighter(2));
  TheField().StartFight();
  EXPECT_TRUE(Alive().sceneObject().activeSelf());
  EXPECT_EQ(Alive().amountText->text, "1/1");
}

TEST_F(HudWiringTest, ClearedUnitsMoveTheProgressBar) {
  Load();
  game::ProgressBar& bar = *game::ProgressBar::instance;
  bar.Setup(2, 2, 1);
  EXPECT_NEAR(bar.movePartTransform->localScale.x, 0.5f, 1e-5f);
  // Three units: each cleared one is a third of the second half.
  const float expected[] = {0.5f + 0.5f / 3, 0.5f + 1.0f / 3, 1.0f};
  for (int unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    game::EnemyUnit& cleared = *game.scene().Find(stage::UnitPath(unit))->GetComponent<game::EnemyUnit>();
    const auto enemies = cleared.Enemies;
    for (game::Enemy* enemy : enemies) cleared.KillAndRemove(enemy);
    EXPECT_NEAR(bar.movePartTransform->localScale.x, expected[unit], 1e-5f);
  }
  EXPECT_TRUE(game::GameManager::Finished);
}

// The loader sets the bar up while the game display is still hidden, so the bar has never woken
// when the scene goes; the next scene's cleared units must not reach the freed bar.
TEST_F(HudWiringTest, ABarSetUpWhileHiddenIsForgottenWithItsScene) {
  stage::ProvideData(setup);
  game.Load(SceneWithDisplay(setup));
  engine::SceneObject* bar = game.scene().Find("UI/Game UI/Progress Bar");
  ASSERT_FALSE(bar->activeInHierarchy());
  bar->GetComponent<game::ProgressBar>()->Setup(1, 2, 1);
  ASSERT_EQ(game::ProgressBar::instance, bar->GetComponent<game::ProgressBar>());
  game.Load(R"({"objects": []})");
  EXPECT_EQ(game::ProgressBar::instance, nullptr);
}

}  // namespace
