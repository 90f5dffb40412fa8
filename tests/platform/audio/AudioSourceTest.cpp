// Audio sources on the game clock: how long a sound reports playing (its clip's length over its
// pitch), loops, overlapping one-shots, restarts and stops. Headless: there is no backend.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// 1/64 s frames and a 1000 Hz clip keep every time exact in binary.
constexpr float Frame = 1.0f / 64.0f;

// At 1000 Hz a frame lasts a millisecond, so 500 frames make 0.5 s.
AudioClip Tone(const char* name, int frames) { return AudioClip(name, 1000, 1, std::vector<std::int16_t>(frames, 1000)); }

class AudioSourceTest : public ::testing::Test {
 protected:
  // One step advances the game clock by 1/64 s, so Step(32) is half a second.
  AudioSourceTest() : game(test::TestGameOptions{.frameTime = Frame}) {}
  void SetUp() override {
    source = &game.scene().CreateObject("Speaker").AddComponent<AudioSource>();
    source->clip = &half;
  }

  test::TestGame game;
  AudioClip half = Tone("Half", 500);        // 0.5 s: 32 frames at pitch 1
  AudioClip quarter = Tone("Quarter", 250);  // 0.25 s
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, HeadlessRunsHaveNoBackend) {
  auto* system = game.engine().GetSystem<engine::AudioSystem>();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->backend(), nullptr);
}

// The expected count is 0.5 s over the pitch, times 64: at pitch 0.25 the clip lasts 2 s, or 128
// frames. All cases share one source, so this also shows that a play that ran out can be started
// again.
TEST_F(AudioSourceTest, PlaysForItsClipsLengthOverItsPitch) {
  struct Case {
    float pitch;
    int frames;
  } cases[] = {{1, 32}, {2, 16}, {0.5f, 64}, {0.25f, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    source->pitch = c.pitch;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Checking the frame before the end and then the end itself catches a sound that stops one
    // frame early or late.
    game.Step(c.frames - 1);
    EXPECT_TRUE(source->isPlaying());
    game.Step();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
  }
}

TEST_F(AudioSourceTest, PitchZeroCrawlsAtTheMinimumInsteadOfStalling) {
  source->pitch = 0;
  source->Play();
  // 64 frames are one second, which at the minimum pitch of 0.01 moves the clip on by 0.01 s. That
  // value is not exact in binary, hence the tolerance.
  game.Step(64);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.01f, 1e-5f) << "a second at pitch 0.01";
}

// The first 16 frames use up 0.25 s of the clip. The other 0.25 s goes by at 2/64 s a frame and
// takes 8 frames, so it still plays after 7. Applying the new pitch to the whole play instead
// would put it at its end at once.
TEST_F(AudioSourceTest, PitchChangedMidwayChangesTheRest) {
  source->Play();
  game.Step(16);  // half of the clip at pitch 1
  source->pitch = 2;
  game.Step(7);
  EXPECT_TRUE(source->isPlaying());
  game.Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStopped) {
  source->loop = true;
  source->Play();
  // 168 frames are 2.625 s: five turns of 0.5 s and 0.125 s into the sixth.
  game.Step(32 * 5 + 8);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.125f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStart) {
  source->Play();
  game.Step(20);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  // Without the restart the clip would have only 12 of its 32 frames left here, and would end well
  // before these 31 are over.
  game.Step(31);
  EXPECT_TRUE(source->isPlaying());
  game.Step();
  EXPECT_FALSE(source->isPlaying());
}

// Counted from the first one-shot, the quarter ends at frame 8 + 16 = 24, the first half at 32,
// and the second half and the clip at 8 + 32 = 40. The 0.5f passed with the second half does not
// change how long it lasts.
TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
  source->PlayOneShot(&half);
  game.Step(8);
  source->PlayOneShot(&half, 0.5f);
  source->PlayOneShot(&quarter);
  source->Play();
  EXPECT_EQ(source->oneShotCount(), 3) << "Play does not cut one-shots";
  game.Step(16);  // the quarter ends 16 frames after it began
  EXPECT_EQ(source->oneShotCount(), 2);
  game.Step(8);  // the first half ends 32 frames after it began
  EXPECT_EQ(source->oneShotCount(), 1);
  game.Step(8);  // the second and the clip end together
  EXPECT_EQ(source->oneShotCount(), 0);
  EXPECT_FALSE(source->isPlaying());
}

// Started at pitch 2, the 0.5 s one-shot takes 16 frames. If it followed the later change to 1, it
// would need 32.
TEST_F(AudioSourceTest, OneShotKeepsThePitchItStartedWith) {
  source->pitch = 2;
  source->PlayOneShot(&half);
  source->pitch = 1;
  game.Step(16);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopSilencesClipAndOneShots) {
  source->Play();
  source->PlayOneShot(&half);
  source->PlayOneShot(&half);
  game.Step(4);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, SourcesThatAreNotLiveDoNotPlay) {
  // Each case pairs a way of taking the source out of play with the step that brings it back.
  struct Case {
    const char* what;
    std::function<void(AudioSource&)> before, after;
  } cases[] = {
      {"disabled", [](AudioSource& s) { s.SetEnabled(false); }, [](AudioSource& s) { s.SetEnabled(true); }},
      {"inactive object", [](AudioSource& s) { s.sceneObject().SetActive(false); },
       [](AudioSource& s) { s.sceneObject().SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before(*source);
    // Plays asked for while the source is off are dropped, not kept for later: it stays silent
    // after being switched on again.
    source->Play();
    source->PlayOneShot(&half);
    EXPECT_FALSE(source->isPlaying());
    c.after(*source);
    EXPECT_FALSE(source->isPlaying());
    // Switching it off while it plays stops it for good.
    source->Play();
    source->PlayOneShot(&half);
    c.before(*source);
    c.after(*source);
    EXPECT_FALSE(source->isPlaying());
  }
}

// A source without a clip, a null one-shot and a clip without samples are all accepted and start
// nothing.
TEST_F(AudioSourceTest, NothingToPlayIsNotPlaying) {
  AudioClip empty("Empty", 1000, 1, {});
  source->clip = nullptr;
  source->Play();
  source->PlayOneShot(nullptr);
  source->PlayOneShot(&empty);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenLive) {
  engine::SceneObject& o = game.scene().CreateObject("Late");
  // The object is inactive before the source is added, so the clip and playOnAwake can be set
  // before the source goes live. Activating the object is then what starts it, without a call to
  // Play.
  o.SetActive(false);
  auto& late = o.AddComponent<AudioSource>();
  late.clip = &quarter;
  late.playOnAwake = true;
  EXPECT_FALSE(late.isPlaying());
  o.SetActive(true);
  EXPECT_TRUE(late.isPlaying());
}

}  // namespace
