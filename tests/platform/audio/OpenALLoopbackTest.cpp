// The OpenAL backend mixing into memory through the loopback device: what plays is heard, what
// stopped is not, mono sounds are placed around the listener, and one-shots get voices of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::AudioSource;
using engine::OpenALBackend;

// A second of a 440 Hz square wave at 22050 Hz.
engine::AudioClip Square() {
  std::vector<std::int16_t> samples(22050);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i * 440 * 2 / 22050) % 2 ? 8000 : -8000;
  return engine::AudioClip("Square", 22050, 1, std::move(samples));
}

struct Loudness {
  double left = 0, right = 0;
};

class OpenALLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!backend.audible()) GTEST_SKIP() << "this OpenAL has no loopback device";
    engine::SceneObject& camera = game.scene().CreateObject("Camera");
    camera.AddComponent<engine::AudioListener>();
    source = &game.scene().CreateObject("Speaker").AddComponent<AudioSource>();
    source->clip = &clip;
  }
  // A frame of the game, then the backend catches up, then 2048 mixed frames are measured after
  // the first 256 (where a stopped voice fades out instead of clicking).
  Loudness StepAndListen() {
    game.Step();
    backend.Sync(AudioSource::Live());
    std::vector<float> mixed(2 * (256 + 2048));
    backend.RenderLoopback(mixed);
    Loudness l;
    for (size_t i = 2 * 256; i < mixed.size(); i += 2) {
      l.left += std::abs(static_cast<double>(mixed[i]));
      l.right += std::abs(static_cast<double>(mixed[i + 1]));
    }
    return l;
  }

  test::TestGame game;
  OpenALBackend backend{OpenALBackend::Output::Loopback};
  engine::AudioClip clip = Square();
  AudioSource* source = nullptr;
};

TEST_F(OpenALLoopbackTest, PlayingIsHeardAndStoppingSilences) {
  Loudness before = StepAndListen();
  EXPECT_EQ(before.left + before.right, 0);
  source->Play();
  Loudness playing = StepAndListen();
  EXPECT_GT(playing.left, 10);
  EXPECT_NEAR(playing.left, playing.right, playing.left * 0.01) << "a 2D sound sits in the middle";
  source->Stop();
  Loudness stopped = StepAndListen();
  EXPECT_EQ(stopped.left + stopped.right, 0);
}

TEST_F(OpenALLoopbackTest, MonoSoundsArePlacedAroundTheListener) {
  struct Case {
    const char* what;
    glm::vec3 position;
    float blend;
    int louder;  // -1 left, 1 right, 0 neither
  } cases[] = {{"to the right", {3, 0, 0}, 1, 1}, {"to the left", {-3, 0, 0}, 1, -1}, {"to the right, 2D", {3, 0, 0}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source->transform().localPosition = c.position;
    source->spatialBlend = c.blend;
    source->Play();
    Loudness l = StepAndListen();
    ASSERT_GT(l.left + l.right, 10);
    if (c.louder == 0)
      EXPECT_NEAR(l.left, l.right, l.left * 0.01);
    else
      EXPECT_GT((l.right - l.left) * c.louder, 0.2 * (l.left + l.right));
    source->Stop();
  }
}

TEST_F(OpenALLoopbackTest, OneShotsTakeVoicesOfTheirOwnAndGiveThemBack) {
  source->PlayOneShot(&clip);
  source->PlayOneShot(&clip);
  source->PlayOneShot(&clip);
  StepAndListen();
  EXPECT_EQ(backend.oneShotVoicesInUse(), 3);
  // More one-shots than voices: the oldest give way, nothing fails.
  for (int i = 0; i < OpenALBackend::OneShotVoices + 4; ++i) source->PlayOneShot(&clip);
  StepAndListen();
  EXPECT_EQ(backend.oneShotVoicesInUse(), OpenALBackend::OneShotVoices);
  source->Stop();
  StepAndListen();
  EXPECT_EQ(backend.oneShotVoicesInUse(), 0);
}

TEST_F(OpenALLoopbackTest, DestroyedSourceFallsSilent) {
  source->loop = true;
  source->Play();
  ASSERT_GT(StepAndListen().left, 10);
  game.scene().Destroy(source->sceneObject());
  Loudness after = StepAndListen();
  EXPECT_EQ(after.left + after.right, 0);
}

TEST_F(OpenALLoopbackTest, LostDeviceIsReopenedAndPlayingClipsResume) {
  source->loop = true;
  source->Play();
  source->PlayOneShot(&clip);
  ASSERT_GT(StepAndListen().left, 10);
  backend.DeviceLost();
  EXPECT_FALSE(backend.audible());
  Loudness after = StepAndListen();
  EXPECT_TRUE(backend.audible());
  EXPECT_GT(after.left, 10) << "the looping clip goes on where the game clock has it";
  EXPECT_EQ(backend.oneShotVoicesInUse(), 1);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
