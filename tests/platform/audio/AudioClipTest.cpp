// Clips from content: 16-bit WAV files under assets/ by resource path, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Content.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Scene.h"
#include "tests/support/TestGame.h"

namespace {

// Each test gets a temporary assets directory of its own, with an empty scene list beside the
// Audio folder the tests write their sounds into. It is removed after the test, when the game
// local to the test body is already gone.
class AudioClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = test::TempDir("zedfield-audio");
    std::filesystem::create_directories(assets / "Audio");
    std::filesystem::create_directories(assets / "Scenes");
    std::ofstream(assets / "Scenes" / "scenes.json") << "[]";
  }
  void TearDown() override { std::filesystem::remove_all(assets); }

  std::filesystem::path assets;
};

TEST_F(AudioClipTest, WavRoundTripsAndLoadsByResourcePath) {
  engine::WavFile wav;
  wav.sampleRate = 22050;
  wav.channels = 1;
  // The ramp leaves the 16-bit range on purpose of the cast: from i = 8967 on it wraps, so the
  // last value, 47168, is stored as -18368. Samples of both signs and near both limits thus go
  // through the file.
  for (int i = 0; i < 11025; ++i) wav.samples.push_back(static_cast<std::int16_t>(i * 7 - 30000));
  wav.Write(assets / "Audio" / "Beep.wav");
  engine::WavFile back = engine::WavFile::Read(assets / "Audio" / "Beep.wav");
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.samples, wav.samples);

  test::TestGame game(test::TestGameOptions{.assetsDir = assets});
  game.Load(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": "Audio/Beep", "pitch": 2}]}]})");
  auto* source = game.scene().Find("Speaker")->GetComponent<engine::AudioSource>();
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name(), "Beep");
  // 11025 frames at 22050 Hz are half a second. The pitch of 2 belongs to the source and does not
  // shorten the clip's own length.
  EXPECT_FLOAT_EQ(source->clip->length(), 0.5f);
  EXPECT_EQ(source->clip->channels(), 1);
  EXPECT_FLOAT_EQ(source->pitch, 2);
}

TEST_F(AudioClipTest, BadSoundFilesAreContentErrorsNamingTheFile) {
  // The Eight header contains zero bytes, so its string is given the length 44 explicitly;
  // otherwise it would end at the first zero, five characters in.
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"Text", "hello, not a sound", "not a RIFF/WAVE file"},
      {"Eight", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0data\0\0\0\0", 44),
       "expected 16-bit samples"},
      {"Missing", "", "cannot open"},
  };
  test::TestGame game(test::TestGameOptions{.assetsDir = assets});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case whose name begins with M gets no file, which is what leads to "cannot open". Binary
    // mode keeps the bytes exactly as listed.
    if (*c.name != 'M') std::ofstream(assets / "Audio" / (std::string(c.name) + ".wav"), std::ios::binary) << c.bytes;
    try {
      engine::Content::Load<engine::AudioClip>(std::string("Audio/") + c.name);
      // This records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      std::string text = e.what();
      EXPECT_NE(text.find(std::string(c.name) + ".wav"), std::string::npos) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
  }
}

}  // namespace
