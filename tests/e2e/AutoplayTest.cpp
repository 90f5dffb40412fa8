// The bot playing the real content from a fresh save, and a bot run killed in the middle of a
// stage and started again. The bot only touches the screen; these tests read what the game saved.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/BalanceReport.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RunGame.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using Extra::Prefs::PlayerPrefsExtra;

// A level takes the bot a few minutes of play; a stage never more than this.
constexpr float StageTimeout = 10 * 60;

struct Progress {
  int level, stage;
  bool operator==(const Progress&) const = default;
};

Progress Saved() { return {PlayerPrefsExtra::GetInt("Level", 1), PlayerPrefsExtra::GetInt("Stage", 1)}; }

TEST(AutoplayTest, FromAFreshSaveTheBotPlaysLevelsOneAndTwoAndEachStageSavesTheNext) {
  test::TestGame game;
  game::Autoplay& bot = game.engine().AddSystem<game::Autoplay>(game::AutoplayOptions{2});
  game.Load("Scenes/Game");

  // Each stage the bot clears moves the save on as the chest opens; the keys are read right then.
  const std::vector<Progress> road = {{1, 2}, {2, 1}, {2, 2}, {3, 1}};
  Progress at{1, 1};
  for (const Progress& next : road) {
    SCOPED_TRACE("leaving level " + std::to_string(at.level) + " stage " + std::to_string(at.stage));
    ASSERT_TRUE(game.RunUntil([&] { return !(Saved() == at); }, StageTimeout)) << "the stage was not cleared";
    EXPECT_EQ(Saved(), next);
    EXPECT_FALSE(PlayerPrefsExtra::HasKey("EnemyField")) << "the kill record outlived its stage";
    if (next.level != at.level) {
      // A level's end deletes the level's keys.
      EXPECT_FALSE(PlayerPrefsExtra::HasKey("Rank"));
      EXPECT_FALSE(PlayerPrefsExtra::HasKey("LevelFirstStart"));
    }
    // Nothing the stage dropped stays on the ground past it.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("DroppedBrains", 0) + PlayerPrefsExtra::GetInt("DroppedCoins", 0), 0);
    at = next;
    if (at.level <= 2) {
      // The next scene plays what was saved; level 2 starts with the ranks unlocked below it.
      ASSERT_TRUE(game.RunUntil(
          [&] {
            return game::GameManager::Started && game::GameManager::Level == at.level &&
                   game::LevelLoader::instance->stage == at.stage;
          },
          30))
          << "the saved stage never started";
      if (at.level == 2 && at.stage == 1) {
        EXPECT_EQ(PlayerPrefsExtra::GetInt("Rank", -1), 3 * 1000000);
      }
    }
  }
  // The bot sees the saved level at its next look and stops.
  game.Step();
  EXPECT_TRUE(bot.Done());
  EXPECT_FALSE(bot.Stuck());
  // The bot bought with what it earned: the first lab is repaired and more.
  EXPECT_GE(PlayerPrefsExtra::GetInt("FirstLineLab", 0) / 1000000, 1);

  const auto& stages = bot.Stages();
  ASSERT_EQ(stages.size(), 4u);
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stages[i].level, i < 2 ? 1 : 2);
    EXPECT_EQ(stages[i].stage, static_cast<int>(i % 2) + 1);
    EXPECT_TRUE(stages[i].finished);
    EXPECT_GE(stages[i].fightsWon, 1) << "a stage ends only with a won fight";
    EXPECT_GT(stages[i].friends, 0);
    EXPECT_GT(stages[i].seconds, 10);
  }
  // The first stage starts with nothing: its coins come from the ground and pay the first lab.
  EXPECT_GE(stages[0].earnedCoins, 10);
  EXPECT_GE(stages[0].spentCoins, 10);
}

std::string SavedText(const fs::path& file, const std::string& key) {
  return prefs_test::RunSql(file, "SELECT value FROM prefs WHERE key = '" + key + "'");
}

int SavedInt(const fs::path& file, const std::string& key) {
  const std::string text = SavedText(file, key);
  return text.empty() ? 0 : std::stoi(text);
}

struct Folder {
  fs::path path = test::TempDir("zedfield-autoplay");
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(AutoplayTest, ABotRunKilledInTheMiddleOfAStageResumesWithNothingLostAndFinishesTheLevel) {
  const Folder folder;
  const fs::path data = folder.path / "data", report = folder.path / "report";
  const fs::path save = engine::SqlitePrefsStore::FileIn(data);

  // The first run is killed once zombies of its stage have fallen, while the stage goes on.
  const pid_t first = e2e::Start({"--headless", "--autoplay", "--levels", "1", "--seed", "7", "--data-dir", data.string()},
                                 folder.path / "first.txt");
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool midStage = false;
  while (!midStage && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    try {
      midStage = fs::exists(save) && !SavedText(save, "EnemyField").empty();
    } catch (const std::runtime_error&) {
      // The save is being made: look again.
    }
  }
  kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(midStage) << "no zombie fell in time: " << e2e::ReadAll(folder.path / "first.txt");
  ASSERT_TRUE(WIFSIGNALED(status)) << "the first run ended by itself: " << e2e::ReadAll(folder.path / "first.txt");

  // What the kill left, read as the next start will read it.
  std::map<std::string, std::string> atKill;
  for (const char* key : {"Level", "Stage", "EnemyField", "Brains", "Coins", "DroppedBrains", "DroppedCoins", "FirstLineLab",
                          "SecondLineLab", "PowerLab", "Rank"})
    atKill[key] = SavedText(save, key);
  ASSERT_FALSE(atKill["EnemyField"].empty());

  // A short restart: the bot has not touched anything yet, and the save holds all the kill left,
  // the pick-ups on the ground now carried.
  const e2e::Outcome look =
      e2e::Run({"--headless", "--autoplay", "--frames", "2", "--data-dir", data.string()}, folder.path / "look.txt");
  ASSERT_EQ(look.code, 0) << look.output;
  for (const char* key : {"Level", "Stage", "EnemyField", "FirstLineLab", "SecondLineLab", "PowerLab", "Rank"})
    EXPECT_EQ(SavedText(save, key), atKill[key]) << key;
  for (const char* kind : {"Brains", "Coins"}) {
    const auto number = [](const std::string& text) { return text.empty() ? 0 : std::stoi(text); };
    EXPECT_EQ(SavedInt(save, kind), number(atKill[kind]) + number(atKill[std::string("Dropped") + kind])) << kind;
  }

  // The bot plays the stage on from there and finishes the level.
  const e2e::Outcome rest =
      e2e::Run({"--headless", "--autoplay", "--levels", "1", "--report", report.string(), "--data-dir", data.string()},
               folder.path / "rest.txt");
  ASSERT_EQ(rest.code, 0) << rest.output;
  EXPECT_EQ(SavedInt(save, "Level"), 2);
  EXPECT_EQ(SavedInt(save, "Stage"), 1);
  EXPECT_EQ(SavedText(save, "EnemyField"), "");
  EXPECT_GE(SavedInt(save, "FirstLineLab"), std::stoi(atKill["FirstLineLab"]));

  // The report starts at the stage the kill interrupted and ends with the level's last.
  const std::string csv = e2e::ReadAll(report / "balance.csv");
  const std::string header = std::string(game::BalanceReport::CsvHeader) + "\n";
  ASSERT_EQ(csv.substr(0, header.size()), header);
  const std::string killedStage = atKill["Stage"].empty() ? "1" : atKill["Stage"];
  EXPECT_EQ(csv.substr(header.size(), 4), "1," + killedStage + ",");
  EXPECT_NE(csv.find("\n1,2,"), std::string::npos);
  EXPECT_TRUE(fs::exists(report / "balance.png"));
}

}  // namespace
