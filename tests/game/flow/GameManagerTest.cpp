// The game manager: start-up calls in order, the attempt counter, the settings switches and their
// one haptic, what a scene reload keeps, and the social network's callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "game/flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/device/Haptics.h"
#include "platform/device/LocalSdks.h"
#include "platform/device/RecordingHaptics.h"
#include "platform/device/Sdks.h"
#include "tests/support/TestGame.h"

namespace {

using engine::HapticType;
using Extra::Prefs::PlayerPrefsExtra;
using game::GameManager;

const char* Fixture =
    R"({"objects": [{"name": "Game Manager", "components": [{"type": "GameManager", "GameData": "Data/GameData"}]}]})";

class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Haptics::Install(&haptics); }
  void TearDown() override { engine::Haptics::Install(nullptr); }
  void Load() {
    game.Load(Fixture);
    game.Step();
  }

  engine::RecordingHaptics haptics;
  test::TestGame game;
};

TEST_F(GameManagerTest, StartUpCallsTheSdksInOrder) {
  Load();
  EXPECT_EQ(game.EventCalls(),
            (std::vector<std::string>{"socialNetwork.IsInitialized", "socialNetwork.Init", "socialNetwork.IsInitialized",
                                      "socialNetwork.ActivateApp", "generalAnalytics.Initialize", "adMediation.SetSdkKey",
                                      "adMediation.SetUserId", "adMediation.SetVerboseLogging", "adMediation.Initialize",
                                      "publisherAnalytics.GameStarted", "attribution.Start"}));
  const auto events = game.Events();
  EXPECT_EQ(events[6]["userId"], engine::Device::UniqueIdentifier());
  const auto& attribution = events.back();
  EXPECT_EQ(attribution["environment"], "production");
  EXPECT_EQ(attribution["logLevel"], "info");
  EXPECT_EQ(attribution["allowSuppressLogLevel"], true);
  EXPECT_EQ(attribution["sendInBackground"], true);
  EXPECT_NE(game.scene().Find("Attribution"), nullptr);
  EXPECT_EQ(engine::Time::targetFrameRate(), 120);
  EXPECT_EQ(PlayerPrefsExtra::GetString("LastVersion", ""), engine::Device::ApplicationVersion());
}

TEST_F(GameManagerTest, FirstRunCountsTheAttemptFromOne) {
  Load();
  ASSERT_FALSE(PlayerPrefsExtra::HasKey("Attempt"));
  GameManager::instance->StartGame();
  EXPECT_TRUE(GameManager::Started);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Attempt", 0), 2);
  GameManager::instance->StageCompleteEvent(1, 2);
  GameManager::instance->LevelCompleteEvent(1);

  auto events = game.Events();
  ASSERT_GE(events.size(), 3u);
  const auto& start = events[events.size() - 3];
  EXPECT_EQ(start["call"], "LevelStarted");
  EXPECT_EQ(start["level"], 1);
  EXPECT_EQ(start["attempt"], 1);
  const auto& stage = events[events.size() - 2];
  EXPECT_EQ(stage["call"], "LevelCompleted");
  EXPECT_EQ(stage["attempt"], 1);
  EXPECT_EQ(stage["missionType"], "Stage 2");
  const auto& level = events.back();
  EXPECT_EQ(level["attempt"], 1);
  EXPECT_FALSE(level.contains("missionType"));
}

TEST_F(GameManagerTest, AttemptCounterEditedToTheTopWrapsAndReportsTheAttemptItStartedWith) {
  PlayerPrefsExtra::SetInt("Attempt", INT_MAX);
  Load();
  GameManager::instance->StartGame();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Attempt", 0), INT_MIN);
  GameManager::instance->StageCompleteEvent(1, 1);
  GameManager::instance->LevelCompleteEvent(1);
  const auto events = game.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3]["attempt"], INT_MAX);
  EXPECT_EQ(events[events.size() - 2]["attempt"], INT_MAX);
  EXPECT_EQ(events.back()["attempt"], INT_MAX);
}

TEST_F(GameManagerTest, GameStartRaisesTheEventForItsSubscribers) {
  Load();
  int raised = 0;
  GameManager::instance->onGameStart.Subscribe([&] { ++raised; });
  GameManager::instance->StartGame();
  EXPECT_EQ(raised, 1);
}

TEST_F(GameManagerTest, SettingsSwitchesAndTheirHaptic) {
  struct Case {
    const char* what;
    int vibroBefore, vibroAfter;
    const char* otherKey;
    int otherValue;
    bool vibro, sound, music;
    std::vector<HapticType> played;
  };
  const std::vector<Case> cases = {
      {"switching vibration on plays the soft impact", 0, 1, "Sound", 1, true, true, true, {HapticType::SoftImpact}},
      {"switching it off plays nothing", 1, 0, "Sound", 1, false, true, true, {}},
      {"a value other than 1 counts as off", 1, 2, "Sound", 2, false, false, true, {}},
      {"unchanged vibration plays nothing; music 0 clears Music", 1, 1, "Music", 0, true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameManager::ResetStatics();
    game.prefs().DeleteKey("Sound");
    game.prefs().DeleteKey("Music");
    game.prefs().SetInt("Vibro", c.vibroBefore);
    Load();
    haptics.Clear();
    game.prefs().SetInt("Vibro", c.vibroAfter);
    game.prefs().SetInt(c.otherKey, c.otherValue);
    GameManager::CheckSettings();
    EXPECT_EQ(GameManager::Vibro, c.vibro);
    EXPECT_EQ(GameManager::Sound, c.sound);
    EXPECT_EQ(GameManager::Music, c.music);
    EXPECT_EQ(haptics.played(), c.played);
  }
}

TEST_F(GameManagerTest, FirstCheckOfTheProcessNeverVibrates) {
  Load();
  EXPECT_TRUE(GameManager::Vibro);
  EXPECT_FALSE(GameManager::isFirstTimeCheck);
  EXPECT_TRUE(haptics.played().empty());
}

TEST_F(GameManagerTest, HapticPlaysOnlyWhileVibrationIsOn) {
  Load();
  for (int preset = 0; preset <= 8; ++preset) GameManager::Haptic(static_cast<HapticType>(preset));
  ASSERT_EQ(haptics.played().size(), 9u);
  EXPECT_EQ(haptics.played()[7], HapticType::RigidImpact);
  haptics.Clear();
  game.prefs().SetInt("Vibro", 0);
  GameManager::CheckSettings();
  GameManager::Haptic(HapticType::LightImpact);
  EXPECT_TRUE(haptics.played().empty());
}

TEST_F(GameManagerTest, SceneReloadKeepsLevelAndSettingsButClearsStartedAndFinished) {
  game.prefs().SetInt("Level", 4);
  game.prefs().SetInt("Sound", 0);
  Load();
  GameManager::instance->StartGame();
  GameManager::Finished = true;
  haptics.Clear();
  Load();
  EXPECT_EQ(GameManager::Level, 4);
  EXPECT_FALSE(GameManager::Sound);
  EXPECT_TRUE(GameManager::Vibro);
  EXPECT_FALSE(GameManager::Started);
  EXPECT_FALSE(GameManager::Finished);
  EXPECT_TRUE(haptics.played().empty());
}

TEST_F(GameManagerTest, SocialNetworkCallbacks) {
  engine::LocalSdks failing(game.dataDir(), {.socialNetworkInitSucceeds = false});
  engine::Sdks::Install(&failing.seams());
  testing::internal::CaptureStderr();
  Load();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("debug: Failed to initialize the social network SDK"), std::string::npos) << log;
  auto calls = game.EventCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "socialNetwork.ActivateApp"), 0);

  // Hidden by the SDK's overlay, the game's time stops; shown again, it runs.
  failing.SocialNetworkShowsGame(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  failing.SocialNetworkShowsGame(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  engine::Sdks::Install(nullptr);
}

}  // namespace
