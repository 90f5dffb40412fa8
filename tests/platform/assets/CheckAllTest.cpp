// The content checker over a small assets folder on disk: what it reports, and that loading the
// same files reports the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/audio/WavFile.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Keeps a real folder on disk that a test can break one file at a time. Check and LoadFails both
// read that folder, one through the checker and one through a load, so that their words can be
// compared.
class CheckAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = test::TempDir("zedfield-checkall");
    // The folder is filled before the game is built, because the game is given it as its assets
    // folder.
    Reset();
    game = std::make_unique<test::TestGame>(test::TestGameOptions{.assetsDir = assets});
  }
  // A tidy folder: one scene, one good sound.
  void Reset() {
    fs::remove_all(assets);
    for (const char* folder : {"Scenes", "Prefabs", "Audio"}) fs::create_directories(assets / folder);
    Write("Scenes/scenes.json", R"(["Scenes/Main"])");
    Write("Scenes/Main.json", R"({"objects": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    // Only the samples are set here. The file Write makes of them is also the raw material for the
    // sound that is cut short below.
    engine::WavFile good;
    good.samples = {1, 2, 3, 4};
    good.Write(assets / "Audio" / "Good.wav");
  }
  void TearDown() override { fs::remove_all(assets); }

  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is on disk before anything reads it. The folder must exist already, as a stream does
  // not create one.
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(assets / file, std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<std::string> Check() {
    // Opened anew before the check, just as LoadFails does before its load, so both start from the
    // same state.
    engine::Content::Open(assets);
    std::vector<std::string> texts;
    for (auto& issue : engine::Content::CheckAll()) texts.push_back(issue.Text());
    return texts;
  }
  // The text of the load's first issue.
  std::string LoadFails(const std::function<void()>& load) {
    engine::Content::Open(assets);
    try {
      load();
    } catch (const engine::ContentError& e) {
      return e.issues().front().Text();
    }
    ADD_FAILURE() << "loaded without an error";
    // An empty text cannot begin with the expected message, so the caller's comparison fails as
    // well.
    return {};
  }

  fs::path assets;
  // Held by pointer so that SetUp can fill the folder first; a plain member would be built before
  // SetUp runs.
  std::unique_ptr<test::TestGame> game;
};

TEST_F(CheckAllTest, TidyFolderHasNoProblems) { EXPECT_EQ(Check(), std::vector<std::string>{}); }

TEST_F(CheckAllTest, LinkedFilesKeepTheResourcePathsOfTheirPlace) {
  // A folder of links to the tidy files: each is found under its own name, never its target's.
  const fs::path linked = test::TempDir("zedfield-linked");
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    // Folders are skipped here and made as real ones below, so only the files are links.
    if (!entry.is_regular_file()) continue;
    const fs::path target = linked / fs::relative(entry.path(), assets);
    fs::create_directories(target.parent_path());
    // A relative link target is looked up from the link's own folder, so this needs the assets
    // path to be absolute.
    fs::create_symlink(entry.path(), target);
  }
  engine::Content::Open(linked);
  std::vector<std::string> texts;
  for (auto& issue : engine::Content::CheckAll()) texts.push_back(issue.Text());
  EXPECT_EQ(texts, std::vector<std::string>{});
  fs::remove_all(linked);
}

TEST_F(CheckAllTest, CheckerAndLoadAgree) {
  std::ifstream in(assets / "Audio" / "Good.wav", std::ios::binary);
  std::string wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Drops the last three bytes but leaves the sizes stored in the file as they were, so a chunk
  // now claims more bytes than remain.
  wav.resize(wav.size() - 3);
  struct Case {
    const char* what;
    std::string file, text;
    std::function<void()> load;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty scene list", "Scenes/scenes.json", "[]", [&] { game->engine().ScenePath(0); },
       "assets/Scenes/scenes.json: expected at least one scene (scene 0 is the one the game opens)"},
      {"sound that is no sound", "Audio/Noise.wav", "not a sound",
       [&] { game->Load(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "Audio/Noise"}]}]})"); },
       "assets/Audio/Noise.wav: expected a 16-bit PCM WAV sound: not a RIFF/WAVE file"},
      {"sound cut short", "Audio/Short.wav", wav,
       [&] { game->Load(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "Audio/Short"}]}]})"); },
       "assets/Audio/Short.wav: expected a 16-bit PCM WAV sound: a chunk runs past the end of the file"},
      {"template that includes itself", "Prefabs/Self.json",
       R"({"root": {"name": "S", "children": [{"template": "Prefabs/Self"}]}})",
       [] { engine::Instantiate(*engine::Content::Load<engine::ObjectTemplate>("Prefabs/Self")); },
       "assets/Prefabs/Self.json: object \"S/Prefabs/Self\": field \"template\": the template includes itself: Prefabs/Self -> "
       "Prefabs/Self"},
      {"number out of range", "Scenes/Main.json", R"({"objects": [{"name": "Cam", "position": [0, 1e39, 0]}]})",
       [&] { game->Load("Scenes/Main"); },
       "assets/Scenes/Main.json: object \"Cam\": field \"position\": expected [x, y, z] of a number a float can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the tidy folder; otherwise the file broken by the case before would
    // still be there and could be reported first.
    Reset();
    Write(c.file, c.text);
    std::string loaded = LoadFails(c.load);
    // rfind with position 0 matches only at the start, so this asks that the text begins with the
    // message.
    EXPECT_EQ(loaded.rfind(c.message, 0), 0u) << loaded;
    auto checked = Check();
    // Here the complete text has to match, not just its beginning. The checker may report further
    // problems beside it.
    EXPECT_NE(std::find(checked.begin(), checked.end(), loaded), checked.end())
        << "the checker does not say \"" << loaded << "\"; it says:\n"
        << ::testing::PrintToString(checked);
  }
}

}  // namespace
