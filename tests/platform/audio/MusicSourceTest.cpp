// The audio system's music source: it belongs to no scene, so a scene load neither destroys nor
// restarts it, and the unload's silencing of the backend leaves it sounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

// The 0.25 s clip below lasts exactly 16 of these frames, and every time in the test is a whole
// number of 64ths.
constexpr float Frame = 1.0f / 64.0f;
const char* Scene = R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource"}]}]})";

AudioClip Tone(int frames) { return AudioClip("Tone", 1000, 1, std::vector<std::int16_t>(frames, 1000)); }

TEST(MusicSourceTest, PlaysOnThroughSceneLoadsWithoutARestart) {
  test::TestGame game(test::TestGameOptions{.frameTime = Frame});
  game.Load(Scene);
  AudioSystem& audio = *game.engine().GetSystem<AudioSystem>();
  AudioClip clip = Tone(250);  // 0.25 s: 16 frames
  AudioSource& music = audio.music();
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(audio.IsMusic(music));
  EXPECT_FALSE(audio.IsMusic(*game.scene().Find("Speaker")->GetComponent<AudioSource>()));
  music.clip = &clip;
  music.Play();
  // The serial is noted before the loads because isPlaying alone would also hold if a load had
  // started the music afresh.
  const std::uint64_t serial = music.clipVoice().serial;
  game.Step(10);
  game.Load(Scene);
  game.Load(Scene);
  game.Step(10);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clipVoice().serial, serial) << "the same play goes on";
  // The two runs of 10 frames make 0.3125 s; less one full turn of 0.25 s, the position is 0.0625
  // s. The loads in between add no time.
  EXPECT_FLOAT_EQ(music.time(), 20 * Frame - 0.25f) << "it looped once, at the clip's rate";
  EXPECT_NE(std::find(AudioSource::Live().begin(), AudioSource::Live().end(), &music), AudioSource::Live().end());
}

// A second of a 440 Hz square wave at 22050 Hz.
AudioClip Square() {
  std::vector<std::int16_t> samples(22050);
  // The quotient counts half periods and its parity picks the sign. Samples 0 to 25 give 0 and so
  // -8000, while sample 26 gives 22880 / 22050 = 1 and so 8000. Multiplying before dividing keeps
  // the half periods from being rounded to a fixed length.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i * 440 * 2 / 22050) % 2 ? 8000 : -8000;
  return AudioClip("Square", 22050, 1, std::move(samples));
}

TEST(MusicSourceTest, UnloadingASceneSilencesItsSoundsButNotTheMusic) {
  test::TestGame game;
  auto output = std::make_unique<engine::OpenALBackend>(engine::OpenALBackend::Output::Loopback);
  // Ownership of the backend moves into the audio system below, so this reference is taken first;
  // it stays valid as long as that system lives.
  engine::OpenALBackend& backend = *output;
  if (!backend.audible()) GTEST_SKIP() << "this OpenAL has no loopback device";
  // The test drives this system itself: the game is never stepped here, and EndFrame and
  // SceneUnloading are called by hand.
  AudioSystem audio(std::move(output));
  game.scene().CreateObject("Camera").AddComponent<engine::AudioListener>();
  AudioClip clip = Square();
  auto& effect = game.scene().CreateObject("Speaker").AddComponent<AudioSource>();
  effect.clip = &clip;
  // The loudness of the next mixed frames, after the first 256 (where a stopped voice fades out).
  auto listen = [&backend] {
    // The mix is stereo, two floats to a frame, so the sum starts at index 512 to leave out 256
    // frames and covers the 2048 after them.
    std::vector<float> mixed(2 * (256 + 2048));
    backend.RenderLoopback(mixed);
    double sum = 0;
    for (size_t i = 2 * 256; i < mixed.size(); ++i) sum += std::abs(static_cast<double>(mixed[i]));
    return sum;
  };
  struct Case {
    const char* what;
    bool music;
    bool heardAfterUnload;
  };
  // The case without music has to come first, because the music started in the second is not
  // stopped by the unload. The effect plays in both, so what is still heard in the second is the
  // music.
  for (const Case c : {Case{"a scene's sound alone", false, false}, Case{"with the music", true, true}}) {
    SCOPED_TRACE(c.what);
    effect.Play();
    if (c.music) {
      audio.music().clip = &clip;
      audio.music().Play();
    }
    audio.EndFrame();
    EXPECT_GT(listen(), 10);
    // The speaker object still exists at this point, so its silence comes from the unload call and
    // not from the source being destroyed.
    audio.SceneUnloading();
    EXPECT_EQ(listen() > 10, c.heardAfterUnload);
  }
}

}  // namespace
