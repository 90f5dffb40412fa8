// The authored levels behind the play scene's loader: every level up to MaxLevel has its data and
// a layout for each of its stages, each layout an enemy field of units that hold zombies, and
// every saved stage of every level loads in the play scene.
#include <gtest/gtest.h>

#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/flow/EnemyField.h"
#include "game/flow/EnemyUnit.h"
#include "game/flow/LevelLoader.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using Extra::Prefs::PlayerPrefsExtra;
using game::LevelLoader;

TEST(LevelLoaderContentTest, EveryStageOfEveryLevelLoadsWithItsZombies) {
  int maxLevel = 0;
  {
    test::TestGame game;
    game.Load("Scenes/Game");
    maxLevel = LevelLoader::instance->MaxLevel;
  }
  ASSERT_GE(maxLevel, 10);
  int previousStages = 0, previousTopLevel = -1;
  for (int level = 1; level <= maxLevel; ++level) {
    int stages = 0, topLevel = -1;
    for (int stage = 1; stages == 0 || stage <= stages; ++stage) {
      SCOPED_TRACE("level " + std::to_string(level) + " stage " + std::to_string(stage));
      test::TestGame game;
      PlayerPrefsExtra::SetInt("Level", level);
      PlayerPrefsExtra::SetInt("Stage", stage);
      game.Load("Scenes/Game");
      game.Step();
      const LevelLoader& loader = *LevelLoader::instance;
      stages = loader.levelData->LevelStagesAmount;
      ASSERT_EQ(loader.levelIndex, level);
      ASSERT_EQ(loader.stage, stage);
      const game::EnemyField& field = *game::EnemyField::instance;
      ASSERT_GE(field.startEnemyUnits.size(), 2u);
      for (const game::EnemyUnit* unit : field.startEnemyUnits) {
        EXPECT_FALSE(unit->StartEnemies.empty());
        for (const auto* enemy : unit->StartEnemies) EXPECT_NE(enemy, nullptr);
        EXPECT_GE(unit->EnemiesLevel, 0);
        EXPECT_LE(unit->EnemiesLevel, 4);
        topLevel = std::max(topLevel, unit->EnemiesLevel);
      }
    }
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_GE(stages, 2);
    EXPECT_LE(stages, 5);
    // Levels never get shorter or easier than the one before.
    EXPECT_GE(stages, previousStages);
    EXPECT_GE(topLevel, previousTopLevel);
    previousStages = stages;
    previousTopLevel = topLevel;
  }
  EXPECT_EQ(previousStages, 5);
}

}  // namespace
