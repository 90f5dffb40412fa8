// The bot playing the real content from a fresh save, and a bot run killed in the middle of a
// stage and started again. The bot only touches the screen; these tests read what the game saved.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/BalanceReport.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/data/LevelData.h"
#include "platform/assets/Content.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/PngFile.h"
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
  // A phone's 30 frames a second: the bot plays at any frame rate, and the test runs twice as fast.
  test::TestGameOptions options;
  options.frameTime = 1.0f / 30.0f;
  test::TestGame game(options);
  game::Autoplay& bot = game.engine().AddSystem<game::Autoplay>(game::AutoplayOptions{2});
  game.Load("Scenes/Game");

  // Each stage the bot clears moves the save on as the chest opens; the keys are read right then.
  std::vector<Progress> road;
  for (int level = 1; level <= 2; ++level) {
    const int stages =
        engine::Content::Load<Data::Level::LevelData>("LevelData/LevelData " + std::to_string(level))->LevelStagesAmount;
    for (int stage = 2; stage <= stages; ++stage) road.push_back({level, stage});
    road.push_back({level + 1, 1});
  }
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
  ASSERT_EQ(stages.size(), road.size());
  for (size_t i = 0; i < stages.size(); ++i) {
    SCOPED_TRACE(i);
    const Progress played = i == 0 ? Progress{1, 1} : road[i - 1];
    EXPECT_EQ(stages[i].level, played.level);
    EXPECT_EQ(stages[i].stage, played.stage);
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

namespace {

TEST(AutoplayTest, TheBotsOptionsOutOfPlaceAreUsageErrorsThatTouchNothing) {
  const Folder folder;
  const fs::path data = folder.path / "data", file = folder.path / "file";
  { std::ofstream(file) << "x"; }
  const std::vector<std::vector<std::string>> wrong = {
      {"--levels", "2"},
      {"--report", (folder.path / "report").string()},
      {"--autoplay", "--levels", "0"},
      {"--autoplay", "--levels", "two"},
      {"--autoplay", "--levels", "99999999999"},
      {"--autoplay", "--report", file.string()},
      {"--every", "5"},
      {"--screenshots", (folder.path / "missing").string()},
      {"--headless", "--screenshots", folder.path.string()},
      {"--screenshots", folder.path.string(), "--every", "0"},
      {"--screenshots", folder.path.string(), "--every", "nan"},
  };
  for (std::vector<std::string> args : wrong) {
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    SCOPED_TRACE(shown);
    args.insert(args.end(), {"--data-dir", data.string()});
    const e2e::Outcome outcome = e2e::Run(args, folder.path / "out.txt");
    EXPECT_EQ(outcome.code, 64) << outcome.output;
    EXPECT_FALSE(fs::exists(data));
    EXPECT_FALSE(fs::exists(folder.path / "report"));
  }
}

TEST(AutoplayTest, APresentedBotRunWritesAPictureEverySoManySecondsOfPlay) {
  const Folder folder;
  const fs::path shots = folder.path / "shots";
  fs::create_directories(shots);
  // The GL driver leaves a few bytes LeakSanitizer cannot attribute; the game's own are checked
  // in process.
  const char* asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const e2e::Outcome outcome = e2e::Run({"--autoplay", "--seconds", "2.5", "--screenshots", shots.string(), "--every", "1",
                                         "--seed", "3", "--data-dir", (folder.path / "data").string()},
                                        folder.path / "out.txt");
  unsetenv("SDL_VIDEODRIVER");
  asan ? setenv("ASAN_OPTIONS", asan, 1) : unsetenv("ASAN_OPTIONS");
  ASSERT_EQ(outcome.code, 0) << outcome.output;
  // Pictures at 0, 1 and 2 seconds of play.
  for (const char* name : {"play-000.png", "play-001.png", "play-002.png"}) {
    const engine::RgbaImage picture = engine::ReadPng(shots / name);
    EXPECT_GT(picture.width, 0) << name;
  }
  EXPECT_FALSE(fs::exists(shots / "play-003.png"));
  EXPECT_NE(outcome.output.find(shots.string()), std::string::npos) << "the run does not say where the pictures went";
}

}  // namespace
