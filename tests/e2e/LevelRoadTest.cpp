// The whole first level played from a fresh save through the touch screen, stage after stage, to
// the start of level 2, with the save file on disk checked at every step of the road: at the win,
// at the chest's opening (where the progress moves on) and after the reload the chest ends with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/economy/Property.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/Tutorial.h"
#include "game/flow/data/GameData.h"
#include "game/ui/ItemUI.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/e2e/RoadSave.h"

namespace {

using e2e::RoadDriver;
using e2e::RoadSave;

constexpr const char* labNames[] = {"FirstLineLab", "SecondLineLab", "PowerLab"};

std::string Caption(test::TestGame& game, const char* path) {
  return game.scene().Find(path)->GetComponent<engine::Text>()->text;
}

// What the screen shows of the level and stage at a stage's start: the start screen's caption,
// the progress bar's ends and how much of it is filled.
void ExpectShown(test::TestGame& game, int level, int stage, int stages) {
  EXPECT_EQ(Caption(game, "UI/Start UI/Level Text"), "LEVEL " + std::to_string(level));
  EXPECT_EQ(Caption(game, "UI/Game UI/Progress Bar/Start Text"), std::to_string(level));
  EXPECT_EQ(Caption(game, "UI/Game UI/Progress Bar/End Text"), std::to_string(level + 1));
  EXPECT_FLOAT_EQ(game::ProgressBar::instance->movePartTransform->localScale.x,
                  static_cast<float>(stage - 1) / static_cast<float>(stages));
}

// The kill record of a stage whose every zombie is dead.
std::string EveryZombie(const RoadDriver& driver) {
  std::string record;
  const auto units = driver.StageZombies();
  for (size_t u = 0; u < units.size(); ++u)
    for (size_t e = 0; e < units[u].size(); ++e) record += std::to_string(u) + ":" + std::to_string(e) + ";";
  return record;
}

// The publisher's analytics of the road so far: "LevelStarted level attempt", "LevelCompleted
// level attempt" and the mission type a stage's completion names.
std::vector<std::string> Reported(const test::TestGame& game) {
  std::vector<std::string> reported;
  for (const auto& event : game.Events()) {
    if (event.at("sdk") != "publisherAnalytics") continue;
    const std::string call = event.at("call");
    if (call != "LevelStarted" && call != "LevelCompleted") continue;
    std::string line =
        call + " " + std::to_string(event.at("level").get<int>()) + " " + std::to_string(event.at("attempt").get<int>());
    if (event.contains("missionType")) line += " " + event.at("missionType").get<std::string>();
    reported.push_back(line);
  }
  return reported;
}

class LevelRoadTest : public testing::TestWithParam<std::uint64_t> {};

}  // namespace

TEST_P(LevelRoadTest, AFreshSavePlaysEveryStageOfLevelOneToTheStartOfLevelTwo) {
  const RoadSave::Folder folder;
  test::TestGame game(RoadSave::GameOn(folder.path, GetParam()));
  game.Load("Scenes/Game");
  game.Step(40);
  RoadDriver driver(game);
  const int stages = game::LevelLoader::instance->levelData->LevelStagesAmount;
  ASSERT_GE(stages, 2);
  const std::vector<std::string> keysToDelete = game::GameManager::instance->GameData->KeysToDelete;
  int attempt = 1;

  for (int stage = 1; stage <= stages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const bool last = stage == stages;
    ASSERT_EQ(game::LevelLoader::instance->levelIndex, 1);
    ASSERT_EQ(game::LevelLoader::instance->stage, stage);
    ExpectShown(game, 1, stage, stages);
    EXPECT_FALSE(driver.Find("SecondLine Lab")->sceneObject().activeSelf()) << "a lab of level 2 stands on level 1";
    ASSERT_FALSE(game::GameManager::Finished);

    ASSERT_TRUE(driver.PlayStage()) << "the stage was not won; record " << driver.KillRecord();
    driver.ReadyForTheChest();
    // Every game start of the stage counted once: the first touch started it.
    EXPECT_EQ(RoadSave::Read(folder.path).Int("Attempt", 1), ++attempt);

    // The win: every zombie recorded, the stage itself not yet moved on.
    const RoadSave won = RoadSave::Read(folder.path);
    EXPECT_EQ(won.killRecord.value_or(""), EveryZombie(driver));
    EXPECT_EQ(won.Int("Stage", 1), stage);
    EXPECT_EQ(won.Int("Level", 1), 1);
    EXPECT_GE(won.PropertyValue("FirstLineLab") / 1000000, 1) << "the first lab was not repaired";
    EXPECT_GT(won.PropertyValue("Rank"), 0) << "no brain was paid into the rank";

    ASSERT_TRUE(driver.EnterChest()) << "the chest did not open; the player stands at " << driver.Position().x << ", "
                                     << driver.Position().z;
    game::ItemUI& panel = *game::UIManager::instance->ItemUI;
    ASSERT_TRUE(game.RunUntil([&] { return panel.sceneObject().activeSelf(); }, 5)) << "the item panel never showed";
    EXPECT_EQ(panel.itemText->text, last ? "GOLDEN CROWN" : "BLUE GEM");

    // At the opening the progress moves on, and nothing the player owns changes.
    const RoadSave opened = RoadSave::Read(folder.path);
    for (const char* lab : labNames) EXPECT_EQ(opened.PropertyValue(lab), won.PropertyValue(lab)) << lab;
    if (!last) {
      EXPECT_EQ(opened.Int("Stage"), stage + 1);
      EXPECT_EQ(opened.Int("Level", 1), 1);
      EXPECT_FALSE(opened.killRecord.has_value());
      // What lay on the ground is carried at once.
      EXPECT_EQ(opened.Int("Brains"), won.Int("Brains") + won.Int("DroppedBrains"));
      EXPECT_EQ(opened.Int("Coins"), won.Int("Coins") + won.Int("DroppedCoins"));
      EXPECT_EQ(opened.Int("DroppedBrains"), 0);
      EXPECT_EQ(opened.Int("DroppedCoins"), 0);
      EXPECT_EQ(opened.PropertyValue("Rank"), won.PropertyValue("Rank"));
      EXPECT_EQ(opened.Int("LevelFirstStart", 1), 0);
    } else {
      EXPECT_EQ(opened.Int("Stage"), 1);
      EXPECT_EQ(opened.Int("Level"), 2);
      for (const std::string& key : keysToDelete)
        EXPECT_TRUE(!opened.Has(key) && !(key == "EnemyField" && opened.killRecord)) << key << " was not deleted";
      // What lay on the ground stays recorded for the next load to credit.
      for (const char* key : {"Brains", "Coins", "DroppedBrains", "DroppedCoins"})
        EXPECT_EQ(opened.Int(key), won.Int(key)) << key;
    }

    ASSERT_TRUE(driver.AwaitNextStage()) << "the chest never reloaded the scene";
    const RoadSave loaded = RoadSave::Read(folder.path);
    EXPECT_EQ(driver.Carried("Brains"), opened.Int("Brains") + opened.Int("DroppedBrains"));
    EXPECT_EQ(loaded.Int("Brains"), driver.Carried("Brains"));
    EXPECT_EQ(loaded.Int("DroppedBrains"), 0);
    for (const char* lab : labNames) EXPECT_EQ(loaded.PropertyValue(lab), opened.PropertyValue(lab)) << lab;
    EXPECT_TRUE(driver.GoneZombies().empty()) << "zombies of the new stage are gone at its start";
    EXPECT_FALSE(driver.LivingZombies().empty());
    if (!last) {
      EXPECT_EQ(loaded.Int("Coins"), opened.Int("Coins"));
      EXPECT_EQ(loaded.Int("DroppedCoins"), 0);
      EXPECT_EQ(loaded.PropertyValue("Rank"), opened.PropertyValue("Rank"));
      EXPECT_TRUE(driver.PickUps(30).empty()) << "pick-ups of the last stage lie on the new one";
    } else {
      // Level 2 starts afresh: the rank is seeded with the ranks unlocked before it, and the
      // first-start gift of coins falls again.
      EXPECT_EQ(game::LevelLoader::instance->levelIndex, 2);
      EXPECT_EQ(game::LevelLoader::instance->stage, 1);
      ExpectShown(game, 2, 1, game::LevelLoader::instance->levelData->LevelStagesAmount);
      EXPECT_TRUE(driver.Find("SecondLine Lab")->sceneObject().activeSelf()) << "level 2 did not build its lab";
      EXPECT_EQ(loaded.Int("Level"), 2);
      EXPECT_EQ(loaded.Int("Stage"), 1);
      EXPECT_FALSE(loaded.killRecord.has_value());
      int unlockedBefore = 0;
      for (const auto& upgrade : game::LevelLoader::instance->RankData->Upgrades) unlockedBefore += upgrade.unlockLevel < 2;
      EXPECT_EQ(loaded.PropertyValue("Rank"), std::max(unlockedBefore, 1) * game::LevelLoader::RankMultiplier);
      EXPECT_EQ(loaded.Int("LevelFirstStart", 1), 0);
      EXPECT_EQ(loaded.Int("Coins"), opened.Int("Coins") + opened.Int("DroppedCoins"));
      EXPECT_EQ(loaded.Int("DroppedCoins"), game::Tutorial::firstStartCoins);
      EXPECT_EQ(driver.PickUps(30).size(), static_cast<size_t>(game::Tutorial::firstStartCoins));
      // The new level plays: once its lab is shown, the joystick walks the player over the gift.
      driver.CollectPickUps(30, 30);
      EXPECT_TRUE(driver.PickUps(30).empty()) << "the gift of level 2 was not collected";
      EXPECT_EQ(RoadSave::Read(folder.path).Int("DroppedCoins"), 0);
      EXPECT_TRUE(game::GameManager::Started);
      // Every stage's start and completion was reported, the level's last as the level's.
      std::vector<std::string> expected;
      for (int played = 1; played <= stages; ++played) {
        expected.push_back("LevelStarted 1 " + std::to_string(played));
        expected.push_back("LevelCompleted 1 " + std::to_string(played) +
                           (played < stages ? " Stage " + std::to_string(played) : ""));
      }
      expected.push_back("LevelStarted 2 " + std::to_string(stages + 1));
      EXPECT_EQ(Reported(game), expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LevelRoadTest, testing::ValuesIn(RoadDriver::Seeds()));
