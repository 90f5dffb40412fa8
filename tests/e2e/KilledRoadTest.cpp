// The road killed (SIGKILL) where a stage hands over to the next: inside the opening chest of a
// stage and of a level's last stage, after a level's last win before its chest, and in the middle
// of the next stage's first fight. The first run plays from a fresh save in a child
// process through the touch screen; the restart on the same save file must lose nothing that was
// committed and play on from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/ui/ItemUI.h"
#include "game/ui/UIManager.h"
#include "platform/core/SceneObject.h"
#include "tests/e2e/KilledRun.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/e2e/RoadSave.h"

namespace {

using e2e::KilledRun;
using e2e::RoadDriver;
using e2e::RoadSave;

constexpr const char* labNames[] = {"FirstLineLab", "SecondLineLab", "PowerLab"};
constexpr const char* propertyNames[] = {"FirstLineLab", "SecondLineLab", "PowerLab", "Rank"};

class KilledRoadTest : public testing::TestWithParam<std::uint64_t> {
 protected:
  const RoadSave::Folder folder;

  test::TestGameOptions Options() const { return RoadSave::GameOn(folder.path, GetParam()); }
};

// Plays the first stage from a fresh save to its win; in the child, a stage that cannot be won
// ends the run.
void WinTheFirstStage(test::TestGame& game, RoadDriver& driver, bool fightAlong = true) {
  game.Load("Scenes/Game");
  game.Step(40);
  if (!driver.PlayStage(fightAlong)) KilledRun::Fail("the first stage was not won");
}

// Walks into the chest and waits until it shows its reward.
void OpenTheChest(test::TestGame& game, RoadDriver& driver) {
  if (!driver.EnterChest()) KilledRun::Fail("the chest did not open");
  game::ItemUI& panel = *game::UIManager::instance->ItemUI;
  if (!game.RunUntil([&] { return panel.sceneObject().activeSelf(); }, 5)) KilledRun::Fail("the item panel never showed");
}

// Plays level 1 from a fresh save to the win of its last stage, whose last pick-ups stay where they
// fell.
void WinTheLastStage(test::TestGame& game, RoadDriver& driver) {
  WinTheFirstStage(game, driver);
  while (!game::LevelLoader::instance->IsFinalStage()) {
    driver.ReadyForTheChest();
    OpenTheChest(game, driver);
    if (!driver.AwaitNextStage()) KilledRun::Fail("the chest never loaded the next stage");
    if (!driver.PlayStage(false)) KilledRun::Fail("a stage was not won");
  }
}

// Plays the stage on from where the restart left it to its win, and opens its chest.
void PlayOnToTheChest(test::TestGame& game, RoadDriver& driver) {
  ASSERT_TRUE(driver.PlayStage()) << "the resumed stage was not won; record " << driver.KillRecord();
  driver.ReadyForTheChest();
  ASSERT_TRUE(driver.EnterChest()) << "the resumed stage's chest did not open";
  EXPECT_EQ(game.prefs().GetInt("Level", 1), 2);
  EXPECT_EQ(game.prefs().GetInt("Stage", 1), 1);
}

// Walks up to the won stage's chest, over none of what lies on the ground, and opens the chest;
// reports the save as it was just before, and holds still, before the reload, until the process
// is killed.
[[noreturn]] void OpenTheChestAndHold(test::TestGame& game, RoadDriver& driver, const KilledRun::Report& report) {
  const glm::vec3 chest = game::Finish::instance->transform().position();
  driver.WalkTo(chest - glm::vec3(0, 0, 3), 0.5f, 20);
  const RoadSave before = RoadSave::Read(game.dataDir());
  OpenTheChest(game, driver);
  report(before.Line());
  while (true) pause();
}

}  // namespace

// Killed while the first stage's chest shows its reward: the opening had saved the next stage and
// credited what lay on the ground, and the restart plays the next stage with all of it.
TEST_P(KilledRoadTest, KilledInsideTheOpeningChestResumesAtTheNextStage) {
  const auto killed = KilledRun::KillAtReport([&](const KilledRun::Report& report) {
    test::TestGame game(Options());
    RoadDriver driver(game);
    // The player leaves the fights to the friends, and the brains of the last kills stay where
    // they fell while the player walks up to the chest.
    WinTheFirstStage(game, driver, false);
    OpenTheChestAndHold(game, driver, report);
  });
  ASSERT_EQ(killed.failure, "");
  const RoadSave before = RoadSave::FromLine(killed.report);
  const RoadSave saved = RoadSave::Read(folder.path);
  ASSERT_GT(before.Int("DroppedBrains") + before.Int("DroppedCoins"), 0) << "nothing lay on the ground at the chest";

  // The opening saved the next stage and credited the pick-ups lying there, once.
  EXPECT_EQ(saved.Int("Level", 1), 1);
  EXPECT_EQ(saved.Int("Stage", 1), 2);
  EXPECT_FALSE(saved.killRecord.has_value());
  EXPECT_EQ(saved.Int("Brains"), before.Int("Brains") + before.Int("DroppedBrains"));
  EXPECT_EQ(saved.Int("Coins"), before.Int("Coins") + before.Int("DroppedCoins"));
  EXPECT_EQ(saved.Int("DroppedBrains"), 0);
  EXPECT_EQ(saved.Int("DroppedCoins"), 0);
  for (const char* property : propertyNames) EXPECT_EQ(saved.PropertyValue(property), before.PropertyValue(property)) << property;

  test::TestGame game(Options());
  game.Load("Scenes/Game");
  game.Step(5);
  RoadDriver driver(game);
  EXPECT_EQ(game::LevelLoader::instance->stage, 2);
  EXPECT_FALSE(game::GameManager::Finished);
  saved.ExpectResumedIn(game, driver);
  PlayOnToTheChest(game, driver);
}

// Killed while the chest of level 1's last stage shows its reward: the opening had saved level 2
// and deleted what a new level starts without, and the restart begins level 2 afresh with what
// lay on the ground credited.
TEST_P(KilledRoadTest, KilledInsideTheLastStagesChestResumesAtTheNextLevel) {
  const auto killed = KilledRun::KillAtReport([&](const KilledRun::Report& report) {
    test::TestGame game(Options());
    RoadDriver driver(game);
    WinTheLastStage(game, driver);
    // The last stage's chest opens once the rank field takes no more of what the player has.
    driver.ReadyForTheChest();
    OpenTheChestAndHold(game, driver, report);
  });
  ASSERT_EQ(killed.failure, "");
  const RoadSave before = RoadSave::FromLine(killed.report);
  const RoadSave saved = RoadSave::Read(folder.path);

  // The opening saved level 2 and deleted the level's keys; the currencies are as they were.
  EXPECT_EQ(saved.Int("Level", 1), 2);
  EXPECT_EQ(saved.Int("Stage", 1), 1);
  for (const char* key : {"Rank", "LevelFirstStart"}) EXPECT_FALSE(saved.Has(key)) << key;
  EXPECT_FALSE(saved.killRecord.has_value());
  for (const char* key : {"Brains", "Coins", "DroppedBrains", "DroppedCoins"}) EXPECT_EQ(saved.Int(key), before.Int(key)) << key;
  for (const char* property : labNames) EXPECT_EQ(saved.PropertyValue(property), before.PropertyValue(property)) << property;

  test::TestGame game(Options());
  game.Load("Scenes/Game");
  game.Step(5);
  RoadDriver driver(game);
  EXPECT_EQ(game::LevelLoader::instance->levelIndex, 2);
  EXPECT_EQ(game::LevelLoader::instance->stage, 1);
  EXPECT_FALSE(game::GameManager::Finished);
  EXPECT_TRUE(driver.GoneZombies().empty());
  EXPECT_EQ(driver.Carried("Brains"), saved.Int("Brains") + saved.Int("DroppedBrains"));
  EXPECT_EQ(driver.Carried("Coins"), saved.Int("Coins") + saved.Int("DroppedCoins"));
  const RoadSave restarted = RoadSave::Read(folder.path);
  EXPECT_EQ(restarted.Int("DroppedBrains"), 0);
  EXPECT_EQ(restarted.PropertyValue("Rank") % game::LevelLoader::RankMultiplier, 0) << "the new level's rank holds a payment";
  EXPECT_GT(restarted.PropertyValue("Rank"), 0) << "the new level's rank was not seeded";
  for (const char* property : labNames) EXPECT_EQ(restarted.PropertyValue(property), saved.PropertyValue(property)) << property;
}

// Killed after the last zombie of level 1's last stage fell, before the player reached the chest:
// the restart finishes the stage at its load from the kill record, and the chest opens on to
// level 2.
TEST_P(KilledRoadTest, KilledAfterTheLastStagesWinResumesAtItsOpenChest) {
  const auto killed = KilledRun::KillAtReport([&](const KilledRun::Report& report) {
    test::TestGame game(Options());
    RoadDriver driver(game);
    WinTheLastStage(game, driver);
    report("");
    while (true) game.Step();
  });
  ASSERT_EQ(killed.failure, "");
  const RoadSave saved = RoadSave::Read(folder.path);
  ASSERT_EQ(saved.Int("Stage", 1), 2);

  test::TestGame game(Options());
  game.Load("Scenes/Game");
  game.Step(5);
  RoadDriver driver(game);
  ASSERT_TRUE(game::GameManager::Finished) << "the recorded kills did not finish the stage at its load";
  saved.ExpectResumedIn(game, driver);
  EXPECT_TRUE(driver.LivingZombies().empty());
  driver.ReadyForTheChest();
  ASSERT_TRUE(driver.EnterChest()) << "the resumed stage's chest did not open";
  EXPECT_EQ(game.prefs().GetInt("Level", 1), 2);
  EXPECT_EQ(game.prefs().GetInt("Stage", 1), 1);
  ASSERT_TRUE(driver.AwaitNextStage());
  EXPECT_EQ(game::LevelLoader::instance->levelIndex, 2);
}

// Killed in the middle of the second stage's first fight, after the first was won and its chest
// opened: the restart has exactly the recorded zombies gone, what lay on the ground carried, and
// every property at its level and payment; the stage then plays on to its chest.
TEST_P(KilledRoadTest, KilledInTheNextStagesFightResumesFromTheSave) {
  const auto killed = KilledRun::KillAtReport([&](const KilledRun::Report& report) {
    test::TestGame game(Options());
    RoadDriver driver(game);
    WinTheFirstStage(game, driver);
    driver.ReadyForTheChest();
    OpenTheChest(game, driver);
    if (!driver.AwaitNextStage()) KilledRun::Fail("the chest never loaded the next stage");
    if (game::LevelLoader::instance->stage != 2) KilledRun::Fail("the next stage is not the second");

    // The player kills a zombie alone and pays its brain towards the next rank, waits for the line
    // and sends it; the run is killed once zombies have fallen in the fight and their brains lie
    // on the ground while it goes on.
    game::Field& field = *game::Field::instance;
    if (!game.RunUntil([&] { return field.IsFull(); }, 30)) KilledRun::Fail("the line did not fill");
    if (!driver.Hunt()) KilledRun::Fail("the player killed no zombie");
    driver.CollectPickUps(30, 60);
    driver.Spend();
    if (game.prefs().GetInt("Rank", 0) % 1000000 == 0) KilledRun::Fail("nothing is paid towards the next rank");
    if (!game.RunUntil([&] { return field.IsFull(); }, 30)) KilledRun::Fail("the line did not fill again");
    if (!driver.PressFight()) KilledRun::Fail("the fight button did not start a fight");
    driver.WalkTo({0, 0, 0}, 0.5f, 10);
    const std::string recordBefore = driver.KillRecord();
    const bool midFight = game.RunUntil(
        [&] { return !field.IsFightActive() || (driver.KillRecord() != recordBefore && !driver.PickUps(30).empty()); }, 60);
    if (!midFight || !field.IsFightActive()) KilledRun::Fail("the fight ended before a zombie fell in it");
    report("");
    while (true) game.Step();
  });
  ASSERT_EQ(killed.failure, "");
  const RoadSave saved = RoadSave::Read(folder.path);
  ASSERT_EQ(saved.Int("Stage", 1), 2);
  ASSERT_FALSE(saved.killRecord.value_or("").empty());
  ASSERT_GT(saved.Int("DroppedBrains"), 0);
  ASSERT_GE(saved.PropertyValue("FirstLineLab") / 1000000, 1);
  ASSERT_GT(saved.PropertyValue("Rank") % 1000000, 0);

  test::TestGame game(Options());
  game.Load("Scenes/Game");
  game.Step(5);
  RoadDriver driver(game);
  EXPECT_EQ(game::LevelLoader::instance->stage, 2);
  EXPECT_FALSE(game::GameManager::Finished);
  saved.ExpectResumedIn(game, driver);
  PlayOnToTheChest(game, driver);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KilledRoadTest, testing::ValuesIn(RoadDriver::Seeds()));
