// The sound manager's channel pools (turns, refusal windows, channels still sounding), its single
// sources, pitches and the sound switch, on the headless clock where a source plays for its clip's
// length over its pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using game::SoundManager;

// 1/64 s frames and a 1000 Hz clip keep every time exact in binary.
constexpr float Frame = 1.0f / 64.0f;

// A clip lasts samples / 1000 seconds: 500 samples make 0.5 s, and 15 make 0.015 s, just short of
// the 0.015625 s frame at pitch 1.
AudioClip Tone(const char* name, int samples) { return AudioClip(name, 1000, 1, std::vector<std::int16_t>(samples, 1000)); }

// The gun pool's settings, with defaults so that a test names just the ones it cares about.
// Designated initializers must follow the order of the fields here.
struct PoolSetup {
  int gunLimit = 3;
  // 8 / 64 = 0.125 s, a quarter of the gun clip, so a channel is still sounding when the window
  // after its shot ends.
  float gunDelay = 8 * Frame;
  std::vector<float> gunLevelPitches{1};
};

// gtest makes a new fixture for each test, so scene, clips and manager start fresh. The sound
// switch is static and outlives the fixture, which is why it is set and cleared around every test.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() : game(test::TestGameOptions{.frameTime = Frame}) {}
  void SetUp() override { game::GameManager::Sound = true; }
  void TearDown() override { game::GameManager::Sound = false; }

  // The source keeps a pointer to the clip and no copy, so pass one of the fixture's clips and not
  // a temporary, which the const reference would accept.
  AudioSource& Source(engine::SceneObject& parent, const char* name, const AudioClip& clip) {
    auto& source = game.scene().CreateObject(name, &parent.transform).AddComponent<AudioSource>();
    source.clip = &clip;
    return source;
  }

  // A sound manager whose sources are its children, built inactive so that its creation sees
  // every field set, as a scene load would.
  SoundManager& Build(const PoolSetup& setup) {
    // The pitch table test searches the logged message for this name, so change both together.
    engine::SceneObject& object = game.scene().CreateObject("Sounds");
    object.SetActive(false);
    auto& manager = object.AddComponent<SoundManager>();
    manager.gunLimit = setup.gunLimit;
    manager.gunDelay = setup.gunDelay;
    manager.gunLevelPitches = setup.gunLevelPitches;
    manager.gunSourceTemplate = &Source(object, "Gun", gunClip);
    // The pool test reads volume, blend and distance back from the clones to see that they carry
    // the template's settings.
    manager.gunSourceTemplate->volume = 0.6f;
    manager.gunSourceTemplate->spatialBlend = 1;
    manager.gunSourceTemplate->maxDistance = 40;
    // Melee and zombie pools are the same in every test: two channels without a delay, and one
    // channel with a window of four frames.
    manager.meleeLimit = 2;
    manager.meleeDelay = 0;
    manager.meleeSourceTemplate = &Source(object, "Melee", shortClip);
    manager.zombieLimit = 1;
    manager.zombieDelay = 4 * Frame;
    manager.zombieSourceTemplate = &Source(object, "Zombie", shortClip);
    // Each single sound has a source of its own, so a count on one source tells which call reached
    // it.
    manager.coinSource = &Source(object, "Coin", shortClip);
    manager.brainSource = &Source(object, "Brain", shortClip);
    manager.levelSource = &Source(object, "Level", shortClip);
    manager.labSource = &Source(object, "Lab", shortClip);
    manager.fightStartSource = &Source(object, "FightStart", shortClip);
    manager.fightEndSource = &Source(object, "FightEnd", shortClip);
    manager.itemAppearSource = &Source(object, "ItemAppear", shortClip);
    manager.emptyAppearSource = &Source(object, "EmptyAppear", shortClip);
    manager.victorySource = &Source(object, "Victory", shortClip);
    manager.playerDeathSource = &Source(object, "PlayerDeath", shortClip);
    manager.friendDeathSource = &Source(object, "FriendDeath", shortClip);
    manager.friendSpawnSource = &Source(object, "FriendSpawn", shortClip);
    manager.attackButtonSource = &Source(object, "AttackButton", shortClip);
    // Activation makes the pools, so tests can read gunSources as soon as Build returns, without
    // stepping a frame.
    object.SetActive(true);
    return manager;
  }

  // Fires one gun shot and says which channel started (-1: the shot was dropped).
  int Shoot(SoundManager& manager, int gunIndex = 0) {
    // Remembers which voice each channel was playing, with 0 for a silent one. The serial is
    // compared because a busy channel that was restarted would look the same by its playing state
    // alone.
    std::vector<std::uint64_t> before;
    for (AudioSource* s : manager.gunSources) before.push_back(s->isClipPlaying() ? s->clipVoice().serial : 0);
    manager.PlayGunSound(gunIndex, {0, 0, 0});
    for (size_t i = 0; i < manager.gunSources.size(); ++i) {
      AudioSource* s = manager.gunSources[i];
      // A started channel is one that plays now under another serial than before. A refused shot
      // leaves all serials alone and falls through to -1.
      if (s->isClipPlaying() && s->clipVoice().serial != before[i]) return static_cast<int>(i);
    }
    return -1;
  }

  static int Playing(const std::vector<AudioSource*>& sources) {
    return static_cast<int>(std::count_if(sources.begin(), sources.end(), [](AudioSource* s) { return s->isPlaying(); }));
  }

  test::TestGame game;
  AudioClip gunClip = Tone("Gun", 500);     // 0.5 s: 32 frames at pitch 1
  AudioClip shortClip = Tone("Short", 15);  // under one frame
};

TEST_F(SoundManagerTest, PoolsAreTheTemplateAndClonesMadeAtCreation) {
  SoundManager& manager = Build({.gunLimit = 3});
  ASSERT_EQ(manager.gunSources.size(), 3u);
  EXPECT_EQ(manager.gunSources[0], manager.gunSourceTemplate);
  // Starts at 1 because channel 0 is the template itself, checked above.
  for (size_t i = 1; i < 3; ++i) {
    const AudioSource* clone = manager.gunSources[i];
    EXPECT_NE(clone, manager.gunSourceTemplate);
    EXPECT_EQ(clone->transform().parent(), &manager.transform());
    EXPECT_EQ(clone->clip, &gunClip);
    EXPECT_FLOAT_EQ(clone->volume, 0.6f);
    EXPECT_FLOAT_EQ(clone->spatialBlend, 1);
    EXPECT_FLOAT_EQ(clone->maxDistance, 40);
  }
  // The limit counts the template too: a limit of 2 means one clone, and the zombie pool's limit
  // of 1 means none.
  EXPECT_EQ(manager.meleeSources.size(), 2u);
  ASSERT_EQ(manager.zombieSources.size(), 1u);
  EXPECT_EQ(manager.zombieSources[0], manager.zombieSourceTemplate);

  // Sounds reuse the channels: nothing is made while playing.
  size_t objects = game.scene().ObjectCount();
  // Forty frames span five gun windows, enough for the turns to go round all three channels and
  // come back to the first.
  for (int i = 0; i < 40; ++i) {
    manager.PlayGunSound(0, {0, 0, 0});
    manager.PlayMeleeSound({0, 0, 0});
    manager.PlayZombieSound({0, 0, 0});
    manager.PlayCurrencySound(1);
    game.Step();
  }
  EXPECT_EQ(game.scene().ObjectCount(), objects);
}

TEST_F(SoundManagerTest, TenShotsInOneFrameStartOneAndTheNextWaitsForTheWindow) {
  SoundManager& manager = Build({.gunLimit = 3, .gunDelay = 8 * Frame});
  // The first call takes channel 0 and closes the window; the other nine meet the closed window
  // and leave the turn where it is.
  for (int i = 0; i < 10; ++i) manager.PlayGunSound(0, {0, 0, 0});
  EXPECT_EQ(Playing(manager.gunSources), 1);
  // The index names the channel whose turn comes next, so it has already moved on from channel 0.
  EXPECT_EQ(manager.currentGunSourceIndex, 1);
  EXPECT_FALSE(manager.isGunAllowed);

  // Seven of the window's eight frames: the shot is still refused, and the one further step below
  // opens the window.
  game.Step(7);
  EXPECT_EQ(Shoot(manager), -1);
  EXPECT_FALSE(manager.isGunAllowed);
  game.Step();
  EXPECT_TRUE(manager.isGunAllowed);
  EXPECT_EQ(Shoot(manager), 1);
}

TEST_F(SoundManagerTest, OneChannelStillSoundingDropsAShotAfterTheWindow) {
  SoundManager& manager = Build({.gunLimit = 1, .gunDelay = 8 * Frame});
  EXPECT_EQ(Shoot(manager), 0);
  // Ten frames are past the 8-frame window but well inside the 32-frame clip, so the busy channel
  // is the sole reason left to drop the shot.
  game.Step(10);
  ASSERT_TRUE(manager.isGunAllowed);
  EXPECT_EQ(Shoot(manager), -1);
  EXPECT_TRUE(manager.isGunAllowed);                           // a dropped sound opens no window
  EXPECT_FLOAT_EQ(manager.gunSources[0]->time(), 10 * Frame);  // not restarted
  // 10 + 22 = 32 frames, exactly the clip's 0.5 s.
  game.Step(22);                                               // the 0.5 s clip has ended
  EXPECT_EQ(Shoot(manager), 0);
}

TEST_F(SoundManagerTest, ChannelsTakeTurnsAndABusyTurnDropsTheShot) {
  SoundManager& manager = Build({.gunLimit = 3, .gunDelay = 8 * Frame});
  // A shot every 9 frames against a 32-frame clip: channel 0 is still sounding at its second turn.
  struct Step {
    // The value Shoot returns, -1 for a dropped shot.
    int channel;
    int nextIndex;
  };
  // Shots fall on frames 0, 9, 18, 27, 36 and 45. At 27 channel 0 has played 27 of its 32 frames,
  // so the shot is dropped and the turn stays at 0, even though another shot does not look for a
  // free channel. At 36 channel 0 has ended and plays; at 45 channel 1, started at 9, has ended
  // too.
  const Step expected[] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}, {0, 1}, {1, 2}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Shoot(manager), expected[i].channel);
    EXPECT_EQ(manager.currentGunSourceIndex, expected[i].nextIndex);
    // One frame more than the window, so a drop in this test comes from a busy channel and not
    // from the delay.
    game.Step(9);
  }
}

TEST_F(SoundManagerTest, SoundOffSilencesEveryCallAndChangesNoPoolState) {
  SoundManager& manager = Build({});
  game::GameManager::Sound = false;
  manager.PlayGunSound(0, {1, 2, 3});
  manager.PlayMeleeSound({1, 2, 3});
  manager.PlayZombieSound({1, 2, 3});
  manager.PlayCurrencySound(0);
  manager.PlayCurrencySound(1);
  manager.PlayLevelSound();
  manager.PlayLabSound();
  manager.PlayFightStartSound();
  manager.PlayFightEndSound();
  manager.PlayVictorySound();
  manager.PlayItemAppearSound();
  manager.PlayEmptyAppearSound();
  manager.PlayPlayerDeathSound();
  manager.PlayFriendDeathSound();
  manager.PlayFriendSpawnSound();
  manager.PlayAttackButtonSound();
  // A silenced call must neither use up a turn nor open a window, or the first sound after
  // switching back on could be refused.
  EXPECT_EQ(manager.currentGunSourceIndex, 0);
  EXPECT_EQ(manager.currentMeleeSourceIndex, 0);
  EXPECT_EQ(manager.currentZombieSourceIndex, 0);
  EXPECT_TRUE(manager.isGunAllowed);
  EXPECT_TRUE(manager.isMeleeAllowed);
  EXPECT_TRUE(manager.isZombieAllowed);
  int playing = 0;
  // Templates, clones and single sources are all children of the manager, so this walk covers
  // every source. Each child must carry an AudioSource, as the result is used without a null
  // check.
  for (const auto& child : manager.transform().Children())
    playing += child->sceneObject().GetComponent<AudioSource>()->isPlaying();
  EXPECT_EQ(playing, 0);
  // This call normally sets a random pitch, so an unchanged 1 shows that it returned before
  // touching the source.
  EXPECT_FLOAT_EQ(manager.friendDeathSource->pitch, 1);

  game::GameManager::Sound = true;  // read at every call
  manager.PlayGunSound(0, {1, 2, 3});
  EXPECT_EQ(manager.currentGunSourceIndex, 1);
}

TEST_F(SoundManagerTest, EachSingleSoundPlaysItsOwnSourceAsAOneShot) {
  SoundManager& manager = Build({});
  using Play = void (SoundManager::*)();
  struct Case {
    const char* name;
    // Null for the two currency rows: PlayCurrencySound takes an argument and does not fit this
    // pointer type, so the loop calls it directly.
    Play play;
    AudioSource* SoundManager::*source;
  };
  const Case cases[] = {
      {"currency 0", nullptr, &SoundManager::brainSource},
      {"currency 1", nullptr, &SoundManager::coinSource},
      {"level", &SoundManager::PlayLevelSound, &SoundManager::levelSource},
      {"lab", &SoundManager::PlayLabSound, &SoundManager::labSource},
      {"fight start", &SoundManager::PlayFightStartSound, &SoundManager::fightStartSource},
      {"fight end", &SoundManager::PlayFightEndSound, &SoundManager::fightEndSource},
      {"victory", &SoundManager::PlayVictorySound, &SoundManager::victorySource},
      {"item appear", &SoundManager::PlayItemAppearSound, &SoundManager::itemAppearSource},
      {"empty appear", &SoundManager::PlayEmptyAppearSound, &SoundManager::emptyAppearSource},
      {"player death", &SoundManager::PlayPlayerDeathSound, &SoundManager::playerDeathSource},
      {"friend death", &SoundManager::PlayFriendDeathSound, &SoundManager::friendDeathSource},
      {"friend spawn", &SoundManager::PlayFriendSpawnSound, &SoundManager::friendSpawnSource},
      {"attack button", &SoundManager::PlayAttackButtonSound, &SoundManager::attackButtonSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.Step();  // every earlier one-shot has ended
    if (c.play)
      (manager.*c.play)();
    else
      manager.PlayCurrencySound(c.source == &SoundManager::brainSource ? 0 : 1);
    // Looks at all the sources and not just the expected one, so a call that also starts a second
    // source fails.
    for (const Case& other : cases)
      EXPECT_EQ((manager.*other.source)->oneShotCount(), other.source == c.source ? 1 : 0) << other.name;
  }
  // One-shots overlap on their source; nothing limits them.
  manager.PlayCurrencySound(1);
  // Both calls fall in the same frame, so the first one-shot is still counted when the second
  // joins it.
  manager.PlayCurrencySound(1);
  EXPECT_EQ(manager.coinSource->oneShotCount(), 2);
}

TEST_F(SoundManagerTest, RandomPitchesStayWithinTheirRangeAndVary) {
  SoundManager& manager = Build({});
  struct Case {
    const char* name;
    std::function<void()> play;
    // Null for the pool sounds, whose channel changes with the turns and is looked up after each
    // play.
    AudioSource* source;
  };
  const Case cases[] = {
      {"melee",
       [&] {
         manager.PlayMeleeSound({0, 0, 0});
       },
       nullptr},
      {"zombie",
       [&] {
         manager.PlayZombieSound({0, 0, 0});
       },
       nullptr},
      {"friend death", [&] { manager.PlayFriendDeathSound(); }, manager.friendDeathSource},
      {"friend spawn", [&] { manager.PlayFriendSpawnSound(); }, manager.friendSpawnSource},
      {"attack button", [&] { manager.PlayAttackButtonSound(); }, manager.attackButtonSource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start outside the allowed range on the far side, so the first pitch read replaces them.
    float lo = 2, hi = 0;
    for (int i = 0; i < 60; ++i) {
      c.play();
      // Pool sounds: the channel that just started is the one before the next turn.
      const AudioSource* source = c.source;
      if (!source) {
        // Converting to std::string compares the text; two const char pointers would compare
        // addresses.
        const auto& pool = c.name == std::string("melee") ? manager.meleeSources : manager.zombieSources;
        int index = c.name == std::string("melee") ? manager.currentMeleeSourceIndex : manager.currentZombieSourceIndex;
        // Steps one turn back with wrap-around. Adding the size first keeps the sum from going
        // negative: with two melee channels and index 0, (0 + 2 - 1) % 2 = 1; with the single
        // zombie channel it is 0.
        source = pool[static_cast<size_t>((index + static_cast<int>(pool.size()) - 1) % static_cast<int>(pool.size()))];
      }
      lo = std::min(lo, source->pitch);
      hi = std::max(hi, source->pitch);
      game.Step(5);  // past the zombie pool's window
    }
    EXPECT_GE(lo, 0.9f);
    EXPECT_LE(hi, 1.1f);
    // The range is 0.2 wide, and sixty plays should cover more than half of it. A fixed pitch
    // would give a spread of 0.
    EXPECT_GT(hi - lo, 0.1f);
  }
}

TEST_F(SoundManagerTest, PoolSoundsPlayWhereTheEventHappened) {
  SoundManager& manager = Build({});
  // The zombie pool has one channel and the gun pool is at its first turn, so both sounds land on
  // channel 0.
  manager.PlayZombieSound({4, 0.5f, -2});
  EXPECT_EQ(manager.zombieSources[0]->transform().position(), glm::vec3(4, 0.5f, -2));
  manager.PlayGunSound(0, {1, 2, 3});
  EXPECT_EQ(manager.gunSources[0]->transform().position(), glm::vec3(1, 2, 3));
}

TEST_F(SoundManagerTest, GunPitchComesFromTheTableAndAnIndexOutsideItIsClampedAndReportedOnce) {
  SoundManager& manager = Build({.gunLimit = 3, .gunDelay = 0, .gunLevelPitches = {0.8f, 1.0f, 1.25f}});
  struct Case {
    int gunIndex;
    float pitch;
  };
  // Capture starts after Build, so the log holds just what the shots report.
  testing::internal::CaptureStderr();
  // With three entries, 5 is clamped to index 2 (1.25) and -3 to index 0 (0.8). The order matters:
  // 5 comes first and is the one reported, and -3 must then add no second line.
  for (const Case c : {Case{1, 1.0f}, Case{2, 1.25f}, Case{5, 1.25f}, Case{-3, 0.8f}, Case{0, 0.8f}}) {
    SCOPED_TRACE(c.gunIndex);
    // The shots take channels 0, 1, 2, 0, 1. At pitch 0.8 the clip lasts 32 / 0.8 = 40 frames,
    // longer than the step below, but the next shot goes to another channel.
    int channel = Shoot(manager, c.gunIndex);
    // Must stop the test here, since -1 cast to size_t would index far outside the pool.
    ASSERT_GE(channel, 0);
    EXPECT_FLOAT_EQ(manager.gunSources[static_cast<size_t>(channel)]->pitch, c.pitch);
    game.Step(33);  // every channel free, the window over
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Sounds"), std::string::npos) << log;
  EXPECT_NE(log.find("SoundManager.gunLevelPitches"), std::string::npos) << log;
  EXPECT_NE(log.find("index 5"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(SoundManagerTest, AnEmptyPitchTablePlaysAtPitchOne) {
  SoundManager& manager = Build({.gunLevelPitches = {}});
  // Channel 0 is the template itself, so this gives the shot a pitch it has to overwrite; left
  // alone it would read 0.5.
  manager.gunSourceTemplate->pitch = 0.5f;
  EXPECT_EQ(Shoot(manager, 2), 0);
  EXPECT_FLOAT_EQ(manager.gunSources[0]->pitch, 1);
}

TEST_F(SoundManagerTest, ALimitBelowOneKeepsTheTemplateAsTheOnlyChannel) {
  SoundManager& manager = Build({.gunLimit = 0});
  ASSERT_EQ(manager.gunSources.size(), 1u);
  EXPECT_EQ(Shoot(manager), 0);
  // With one channel the turn wraps onto itself: (0 + 1) % 1 = 0.
  EXPECT_EQ(manager.currentGunSourceIndex, 0);
}

}  // namespace
