// The start-up of the real game: scene 0 from a fresh data directory, the first touch, and what
// the event file and the save hold afterwards; then the same through the zedfield executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Starts the game on temporary data folders, once inside the test process and otherwise as the
// executable, and reads the files it leaves there. The save is opened only after the game has
// closed or exited, so what is checked is what reached the disk. This helper reads raw bytes,
// which serves the search for secrets, the failure messages and the check that a settings file is
// unchanged; a file that cannot be opened reads as empty.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Neither secret may appear in any file the game leaves in its data directory.
void ExpectNoSecretIn(const fs::path& dataDir) {
  // The values to look for come from the defaults file in the assets, so the check follows that
  // file when they change.
  auto settings = engine::Settings::Load(engine::Settings::DefaultsFileIn(engine::Content::DefaultAssetsDir()), {});
  for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
    if (!entry.is_regular_file()) continue;
    std::string text = ReadAll(entry.path());
    EXPECT_EQ(text.find(settings.AdMediationSdkKey()), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(settings.AttributionAppToken()), std::string::npos) << entry.path();
  }
}

TEST(StartupTest, FirstTouchOnAFreshSaveStartsLevelOneAttemptOne) {
  fs::path dataDir = test::TempDir("zedfield-startup");
  {
    // The store must be the one on disk, because the save is opened again below from the same
    // folder.
    test::TestGame game({.dataDir = dataDir, .memoryStore = false});
    game.Load(game.engine().ScenePath(0));
    game.RunFor(0.6f);  // the cover has faded in
    EXPECT_EQ(game.EventCalls().back(), "attribution.Start");
    game.PointerDown(540, 500);
    game.PointerUp(540, 500);
    game.Step();

    auto events = game.Events();
    // Eleven calls belong to the start-up, indexes 0 to 10, with GameStarted at 9 and
    // attribution.Start at 10. The touch adds the twelfth, LevelStarted at 11.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[9]["call"], "GameStarted");
    EXPECT_EQ(events[11]["call"], "LevelStarted");
    EXPECT_EQ(events[11]["level"], 1);
    EXPECT_EQ(events[11]["attempt"], 1);
    game.RunFor(0.5f);  // a few frames' commits
  }
  engine::SqlitePrefsStore saved(engine::SqlitePrefsStore::FileIn(dataDir));
  // The event above reported attempt 1, while the save already holds the number for the next one,
  // 2.
  EXPECT_EQ(saved.GetInt("Attempt", 0), 2);
  EXPECT_EQ(saved.GetString("LastVersion", ""), engine::Device::ApplicationVersion());
  ExpectNoSecretIn(dataDir);
  fs::remove_all(dataDir);
}

TEST(StartupTest, HeadlessRunLeavesAReadableSaveAndTheStartUpCalls) {
  fs::path dataDir = test::TempDir("zedfield-run");
  // The quotes keep each path one word for the shell. The output goes into the data folder, so the
  // search for secrets covers it as well.
  std::string command = std::string(ZF_BINARY_DIR) + "/app/zedfield --headless --frames 120 --seed 3 --data-dir '" +
                        dataDir.string() + "' > '" + (dataDir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dataDir / "out.txt");

  engine::SqlitePrefsStore saved(engine::SqlitePrefsStore::FileIn(dataDir));
  EXPECT_EQ(saved.GetString("LastVersion", ""), engine::Device::ApplicationVersion());

  std::vector<std::string> calls;
  std::ifstream in(dataDir / "events.jsonl");
  // Each line of the event file is one complete JSON object, so it can be parsed line by line.
  for (std::string line; std::getline(in, line);) {
    auto e = nlohmann::json::parse(line);
    calls.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
  }
  // Compares order and number as well as names. Nobody touches the screen in this run, so the list
  // ends before any LevelStarted.
  EXPECT_EQ(calls, (std::vector<std::string>{"socialNetwork.IsInitialized", "socialNetwork.Init", "socialNetwork.IsInitialized",
                                             "socialNetwork.ActivateApp", "generalAnalytics.Initialize", "adMediation.SetSdkKey",
                                             "adMediation.SetUserId", "adMediation.SetVerboseLogging", "adMediation.Initialize",
                                             "publisherAnalytics.GameStarted", "attribution.Start"}));
  ExpectNoSecretIn(dataDir);
  fs::remove_all(dataDir);
}

TEST(StartupTest, BadSettingsFileStopsWithOneMessageAndStaysAsItWas) {
  fs::path dataDir = test::TempDir("zedfield-settings");
  const std::string text = R"({"adMediationSdkKey": "too short"})";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // game starts.
  std::ofstream(dataDir / "settings.json") << text;
  std::string command = std::string(ZF_BINARY_DIR) + "/app/zedfield --headless --frames 5 --data-dir '" + dataDir.string() +
                        "' > '" + (dataDir / "out.txt").string() + "' 2>&1";
  int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code; WEXITSTATUS has a meaning only after a
  // normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string out = ReadAll(dataDir / "out.txt");
  EXPECT_NE(out.find((dataDir / "settings.json").string()), std::string::npos) << out;
  // The message has to name the file but must not repeat the rejected value, which could be a real
  // key.
  EXPECT_EQ(out.find("too short"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(dataDir / "settings.json"), text);
  fs::remove_all(dataDir);
}

}  // namespace
