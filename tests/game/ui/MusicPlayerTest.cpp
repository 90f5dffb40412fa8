// The music: the content's track plays while the Music switch is on, stops in the frame the
// settings toggle switches it off, goes on through a scene reload without a restart, and its
// file joins its own start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/flow/GameManager.h"
#include "game/ui/MusicPlayer.h"
#include "game/ui/WindowSettings.h"
#include "platform/assets/Content.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

using game::GameManager;

const char* Fixture = R"({"objects": [
  {"template": "Prefabs/Music", "name": "Music"},
  {"name": "UI", "components": [{"type": "Canvas", "referenceWidth": 1080}], "children": [
    {"template": "Prefabs/UI/SettingsWindow", "name": "Settings Window"}]}]})";

class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { GameManager::ResetStatics(); }
  void TearDown() override { GameManager::ResetStatics(); }
  void Load() {
    GameManager::CheckSettings();
    game.Load(Fixture);
    game.Step();
  }
  engine::AudioSource& Music() { return game.engine().GetSystem<engine::AudioSystem>()->music(); }

  test::TestGame game;
};

TEST_F(MusicPlayerTest, PlaysWhileTheSwitchIsOnAndStopsInTheFrameItGoesOff) {
  Load();
  const engine::AudioClip* track = engine::Content::Load<engine::AudioClip>("Audio/Music");
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(Music().clip, track);
  auto& window = *game.scene().Find("UI/Settings Window")->GetComponent<game::WindowSettings>();
  window.OpenWindow(nullptr);
  game.RunFor(window.ShowTime);
  game.Tap("UI/Settings Window/Music");
  game.Step();
  EXPECT_EQ(engine::PrefsStore::Current().GetInt("Music", -1), 0);
  EXPECT_FALSE(Music().isPlaying());
  game.Tap("UI/Settings Window/Music");
  game.Step();
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_LT(Music().time(), 0.05f) << "switched on again, the track starts from its beginning";
}

TEST_F(MusicPlayerTest, StoredOffKeepsItSilent) {
  engine::PrefsStore::Current().SetInt("Music", 0);
  Load();
  game.Step(10);
  EXPECT_FALSE(Music().isPlaying());
}

TEST_F(MusicPlayerTest, GoesOnThroughASceneReload) {
  Load();
  game.RunFor(1);
  const std::uint64_t serial = Music().clipVoice().serial;
  const float before = Music().time();
  game.Load(Fixture);
  game.Step(30);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(Music().clipVoice().serial, serial) << "the new scene's player leaves the play alone";
  EXPECT_NEAR(Music().time(), before + 0.5f, 0.02f);
}

TEST_F(MusicPlayerTest, TheTrackJoinsItsOwnStartWithoutAClick) {
  game.Load(Fixture);
  const engine::AudioClip& track = *engine::Content::Load<engine::AudioClip>("Audio/Music");
  const auto& s = track.samples();
  ASSERT_EQ(track.channels(), 1);
  EXPECT_NEAR(track.length(), 8.0f, 1e-3f) << "four bars at 120 beats a minute";
  // The step from the last sample back to the first is no bigger than the steps within the track.
  int largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep / 8);
  EXPECT_GT(largestStep, 1000) << "the track is not silence";
}

}  // namespace
