// The game scene's start screen opens the settings window from its settings button, and the tap
// does not start the game underneath it.
#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

TEST(GameSceneSettingsTest, SettingsButtonOpensTheWindowWithoutStartingTheGame) {
  game::GameManager::ResetStatics();
  test::TestGame game;
  game.Load("Scenes/Game");
  game.Step(2);
  engine::SceneObject* window = game.scene().Find("UI/Settings Window");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeInHierarchy());

  game.Tap("UI/Start UI/Settings Button");
  game.RunFor(1);
  EXPECT_TRUE(window->activeInHierarchy());
  EXPECT_FALSE(game::GameManager::Started);
}

}  // namespace
