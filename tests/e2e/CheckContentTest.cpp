// The content checker and a normal start read the same broken copy of the game's assets: each
// fault is found by both, in the same words, and neither crashes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a run that left no output fails later
// on the missing message.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the first occurrence only. If from is absent, the assertion records a failure and
// returns from this function alone: the file stays whole and the caller's two runs still happen.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadAll(file);
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // program reads the folder.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

struct Outcome {
  int code = -1;
  std::string out;
};

// The assets folder is set in the command itself, for that one process. Calling setenv here would
// be shared by the cases running in parallel. dataDir must already exist, because the shell opens
// out.txt in it before the program starts.
Outcome Zedfield(const fs::path& assets, const fs::path& dataDir, const std::string& arguments) {
  fs::path out = dataDir / "out.txt";
  std::string command = "ZEDFIELD_ASSETS='" + assets.string() + "' " + std::string(ZF_BINARY_DIR) + "/app/zedfield " + arguments +
                        " --data-dir '" + dataDir.string() + "' > '" + out.string() + "' 2>&1";
  int status = std::system(command.c_str());
  Outcome run;
  // A shell reports a program killed by a signal as 128 plus its number, and this gives the same
  // code when the signal shows in the status directly: signal 11 is 139 either way.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadAll(out);
  return run;
}

TEST(CheckContentTest, CheckerAndStartReportTheSameFaults) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& assets)> breakIt;
    // Searched for as a substring of both programs' output, so it may start in the middle of a
    // line.
    std::string message;
  };
  const std::vector<Case> cases = {
      {"camera without its player",
       [](const fs::path& a) {
         Replace(a / "Scenes/Game.json", R"({"type": "CameraMove", "playerTR": "Player"})", R"({"type": "CameraMove"})");
       },
       "assets/Scenes/Game.json: object \"Main Camera\": field \"CameraMove.playerTR\": required, but not set"},
      {"camera with a null player",
       [](const fs::path& a) { Replace(a / "Scenes/Game.json", R"("playerTR": "Player")", R"("playerTR": null)"); },
       "field \"CameraMove.playerTR\": required, but not set"},
      {"empty scene list", [](const fs::path& a) { std::ofstream(a / "Scenes/scenes.json", std::ios::trunc) << "[]"; },
       "assets/Scenes/scenes.json: expected at least one scene"},
      {"no settings file", [](const fs::path& a) { fs::remove(a / "settings.json"); }, "settings.json cannot be read"},
      {"unreadable sound",
       [](const fs::path& a) { std::ofstream(a / "Audio/GunShot.wav", std::ios::trunc) << "RIFF and nothing else"; },
       "assets/Audio/GunShot.wav: expected a 16-bit PCM WAV sound: not a RIFF/WAVE file"},
      {"position beyond float range",
       [](const fs::path& a) { Replace(a / "Scenes/Game.json", "\"position\": [0, 14, -11]", "\"position\": [0, 1e39, -11]"); },
       "object \"Main Camera\": field \"position\": expected [x, y, z] of a number a float can hold"},
      {"number beyond any range",
       [](const fs::path& a) { Replace(a / "Scenes/Game.json", "\"fieldOfView\": 50", "\"fieldOfView\": 1e999"); },
       "assets/Scenes/Game.json: field \"objects[1].components[0].fieldOfView\": expected a number a float can hold, got 1e999"},
  };
  // Each case is a fresh copy of the assets and two whole runs: the cases run side by side.
  struct Runs {
    Outcome check, start;
  };
  // Declared after cases so that it is destroyed first: a future from std::async waits for its
  // thread, which still uses a reference into cases.
  std::vector<std::future<Runs>> runs;
  for (const Case& c : cases)
    runs.push_back(std::async(std::launch::async, [&c] {
      fs::path root = test::TempDir("zedfield-check");
      fs::path assets = root / "assets";
      fs::copy(engine::Content::DefaultAssetsDir(), assets, fs::copy_options::recursive);
      c.breakIt(assets);
      // Braces evaluate left to right, so the checker has finished and its output is read before
      // the start overwrites the same out.txt.
      Runs r{Zedfield(assets, root, "--check-content"), Zedfield(assets, root, "--headless --frames 30")};
      fs::remove_all(root);
      return r;
    }));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // Waits for this case and rethrows what its thread threw, such as a failed copy. Index i
    // matches because runs was filled in the order of cases.
    const Runs r = runs[i].get();
    EXPECT_EQ(r.check.code, 1) << r.check.out;
    EXPECT_NE(r.check.out.find(c.message), std::string::npos) << r.check.out;
    // The start may stop at the content (1) or already at the settings (2), while the checker
    // gives 1 for both. A crash, such as 139, fails here.
    EXPECT_TRUE(r.start.code == 1 || r.start.code == 2) << "exit " << r.start.code << "\n" << r.start.out;
    EXPECT_NE(r.start.out.find(c.message), std::string::npos) << r.start.out;
  }
}

TEST(CheckContentTest, TheGamesOwnContentHasNoProblems) {
  fs::path root = test::TempDir("zedfield-check");
  // Reads the assets in place without a copy; root only takes the output and the data folder.
  Outcome check = Zedfield(engine::Content::DefaultAssetsDir(), root, "--check-content");
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_NE(check.out.find("content: no problems found"), std::string::npos) << check.out;
  fs::remove_all(root);
}

}  // namespace
