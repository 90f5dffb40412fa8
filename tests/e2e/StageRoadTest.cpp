// A stage played from a fresh save as a person plays it, through the touch screen only: the
// joystick walks the player, the fight button is tapped. The test reads where things are and how
// much is carried to decide where to walk, and never changes the game's state itself.
//
// The first run plays in a child process on a save file: it collects the first coins, repairs the
// first lab, kills a zombie itself and pays its brain into the rank, waits for the line to fill
// and sends the friends, and is killed (SIGKILL) in the middle of that fight, once zombies have
// fallen in it and their brains lie on the ground. The restart on the same save must bring back
// exactly what the save held at the kill; it then plays the stage on to the win, spending what it
// was credited.
#include <gtest/gtest.h>

#include <string>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/economy/Lab.h"
#include "game/economy/RankField.h"
#include "game/flow/Field.h"
#include "game/flow/Finish.h"
#include "game/flow/GameManager.h"
#include "game/ui/ItemUI.h"
#include "game/ui/UIManager.h"
#include "platform/ui/Text.h"
#include "tests/e2e/KilledRun.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/e2e/RoadSave.h"
#include "tests/support/TestGame.h"

namespace {

using e2e::KilledRun;
using e2e::RoadDriver;
using e2e::RoadSave;

// The first run, in the child process: it reports in the middle of its fight and plays on until
// it is killed.
void FirstRun(const std::filesystem::path& dataDir, const KilledRun::Report& report) {
  test::TestGame game(RoadSave::GameOn(dataDir));
  game.Load("Scenes/Game");
  game.Step(40);
  RoadDriver driver(game);
  game::Lab* firstLab = driver.FirstLab();
  if (!firstLab || firstLab->IsRepaired() || driver.Carried("Coins") != 0) KilledRun::Fail("the save is not fresh");

  // The first coins lie at the base; the player walks over them. Some may lie in the first lab's
  // zone, where the player standing still already pays.
  driver.CollectPickUps(8, 30);
  if (driver.Carried("Coins") + firstLab->Bank() != 10) KilledRun::Fail("the ten coins were not collected");

  // Standing in the first lab's zone repairs it, and the lab fills the line.
  driver.PayInto(*firstLab, "Coins", 10);
  if (!firstLab->IsRepaired()) KilledRun::Fail("the first lab was not repaired");
  game::Field& field = *game::Field::instance;
  if (!game.RunUntil([&] { return field.IsFull(); }, 20)) KilledRun::Fail("the line did not fill");

  // Before the friends go, the player walks up to the zombies and kills one, collects its brain
  // and pays it into the rank.
  if (!driver.Hunt()) KilledRun::Fail("the player killed no zombie");
  driver.CollectPickUps(30, 60);
  if (driver.Carried("Brains") == 0) KilledRun::Fail("no brain was collected");
  driver.PayInto(*game::RankField::instance, "Brains", 10);
  if (game.prefs().GetInt("Rank", 0) == 0) KilledRun::Fail("the rank holds no payment");

  // The fight button sends the friends; the player waits at the base, and the run is killed once
  // zombies have fallen and their brains lie on the ground while the fight goes on.
  if (!game.RunUntil([&] { return field.IsFull(); }, 30)) KilledRun::Fail("the line did not fill again");
  if (!driver.PressFight()) KilledRun::Fail("the fight button did not start a fight");
  driver.WalkTo({0, 0, 0}, 0.5f, 10);
  const std::string recordBefore = driver.KillRecord();
  const bool midFight = game.RunUntil(
      [&] { return !field.IsFightActive() || (driver.KillRecord() != recordBefore && !driver.PickUps(30).empty()); }, 60);
  if (!midFight || !field.IsFightActive()) KilledRun::Fail("the fight ended before a zombie fell in it");
  report("");
  while (true) game.Step();
}

}  // namespace

TEST(StageRoadTest, AFreshSavePlaysAStageAndAKilledFightResumesFromTheSave) {
  const RoadSave::Folder folder;
  const auto killed = KilledRun::KillAtReport([&](const KilledRun::Report& report) { FirstRun(folder.path, report); });
  ASSERT_EQ(killed.failure, "");

  const RoadSave saved = RoadSave::Read(folder.path);
  // The save the kill left: a stage half fought, pick-ups on the ground, the first lab repaired,
  // a payment towards the next rank.
  ASSERT_FALSE(saved.killRecord.value_or("").empty());
  ASSERT_GT(saved.Int("DroppedBrains") + saved.Int("DroppedCoins"), 0);
  ASSERT_EQ(saved.PropertyValue("FirstLineLab") / 1000000, 1);
  ASSERT_GT(saved.PropertyValue("Rank") % 1000000, 0);
  EXPECT_EQ(saved.Int("LevelFirstStart", -1), 0);

  test::TestGame game(RoadSave::GameOn(folder.path));
  game.Load("Scenes/Game");
  game.Step(5);
  RoadDriver driver(game);
  saved.ExpectResumedIn(game, driver);
  EXPECT_TRUE(driver.FirstLab()->IsRepaired());

  // The restarted game plays on: the credited brains buy rank, the line fills again, and the
  // player fights along until the stage is won.
  const int rankBefore = game.prefs().GetInt("Rank", 0);
  driver.PayInto(*game::RankField::instance, "Brains", 10);
  EXPECT_GT(game.prefs().GetInt("Rank", 0), rankBefore);
  EXPECT_TRUE(driver.PlayStage()) << "the stage was not won";
  EXPECT_TRUE(driver.LivingZombies().empty());
  EXPECT_EQ(driver.KillRecord(), "0:0;0:1;1:0;1:1;1:2;");
}

// A stage whose every zombie is recorded dead resumes at the open chest: the player walks in, the
// reward rises and is named on the item panel, and the next stage is saved.
TEST(StageRoadTest, ResumedAtTheOpenChestTheRewardIsNamedAndTheNextStageIsSaved) {
  using Extra::Prefs::PlayerPrefsExtra;
  game::GameManager::ResetStatics();
  test::TestGame game;
  PlayerPrefsExtra::SetString("EnemyField", "0:0;0:1;1:0;1:1;1:2;");
  game.Load("Scenes/Game");
  game.Step();
  ASSERT_TRUE(game::GameManager::Finished) << "the recorded kills did not finish the stage at load";
  ASSERT_NE(game::Finish::instance, nullptr);

  RoadDriver driver(game);
  game::ItemUI& panel = *game::UIManager::instance->ItemUI;
  ASSERT_TRUE(driver.EnterChest(60)) << "the chest never opened; the player stands at " << driver.Position().x << ", "
                                     << driver.Position().z;
  ASSERT_TRUE(game.RunUntil([&] { return panel.sceneObject().activeSelf(); }, 5)) << "the item panel never showed";
  EXPECT_EQ(panel.itemText->text, "BLUE GEM");
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Stage", 1), 2);
  EXPECT_FALSE(PlayerPrefsExtra::HasKey("EnemyField"));
}
