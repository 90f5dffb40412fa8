// The ad mediation key and the attribution token are secrets of our accounts: no run, failing or
// not, prints them or stores them anywhere but in the settings file they came from. Each case
// runs the real game and searches its output and every file of its data folder for them.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/assets/Content.h"
#include "platform/device/Settings.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RunGame.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Secrets of the right form for a settings file in the data folder.
const std::string OwnKey = "Zq3-Secret_Key_" + std::string(71, 'k');
const std::string OwnToken = "tok3nsecret9";

struct Secret {
  std::string name, value;
};

/// The secrets to look for: the build's defaults and the data folder's own, each whole and as
/// its halves, so that a value cut short in a message is found too.
std::vector<Secret> Secrets() {
  std::ifstream in(engine::Content::DefaultAssetsDir() / engine::Settings::FileName);
  const nlohmann::json defaults = nlohmann::json::parse(in);
  std::vector<Secret> whole = {
      {"the default ad mediation key", defaults.at(engine::Settings::AdMediationSdkKeyName)},
      {"the default attribution token", defaults.at(engine::Settings::AttributionAppTokenName)},
      {"the own ad mediation key", OwnKey},
      {"the own attribution token", OwnToken},
  };
  std::vector<Secret> all;
  for (const Secret& s : whole) {
    all.push_back(s);
    const std::size_t half = s.value.size() / 2;
    all.push_back({s.name + " (first half)", s.value.substr(0, half)});
    all.push_back({s.name + " (second half)", s.value.substr(half)});
  }
  return all;
}

void WriteSettings(const fs::path& dataDir, const std::string& text) {
  fs::create_directories(dataDir);
  std::ofstream(dataDir / engine::Settings::FileName) << text;
}

class SecretsTest : public ::testing::Test {
 protected:
  void SetUp() override { root = test::TempDir("zedfield-secrets"); }
  void TearDown() override { fs::remove_all(root); }

  /// Looks for every secret in text; where names the text in a failure.
  static void ExpectNoSecret(const std::string& text, const std::string& where) {
    for (const Secret& s : Secrets()) EXPECT_EQ(text.find(s.value), std::string::npos) << s.name << " in " << where;
  }
  /// Looks in every file of the data folder but the settings file itself.
  static void ExpectNoSecretIn(const fs::path& dataDir) {
    for (const auto& [name, bytes] : e2e::Contents(dataDir))
      if (name != engine::Settings::FileName) ExpectNoSecret(bytes, name);
  }

  fs::path root;
};

TEST_F(SecretsTest, NoRunPrintsOrStoresTheKeys) {
  const std::string save = engine::SqlitePrefsStore::FileName;
  struct Case {
    const char* name;
    std::function<void(const fs::path& dataDir)> prepare;
    std::vector<std::string> args;
    int code;
  };
  const auto settings = [](std::string text) { return [text](const fs::path& d) { WriteSettings(d, text); }; };
  const std::string own = R"({"adMediationSdkKey": ")" + OwnKey + R"(", "attributionAppToken": ")" + OwnToken + R"("})";
  const std::vector<Case> cases = {
      {"a run on the defaults", [](const fs::path&) {}, {"--frames", "240"}, 0},
      {"a level played on the folder's own keys", settings(own), {"--autoplay", "--levels", "1"}, 0},
      {"the key one character too long", settings(R"({"adMediationSdkKey": ")" + OwnKey + R"(x"})"), {"--frames", "5"}, 2},
      {"the key where the token goes", settings(R"({"attributionAppToken": ")" + OwnKey + R"("})"), {"--frames", "5"}, 2},
      {"the token with a wrong character",
       settings(R"({"attributionAppToken": ")" + OwnToken.substr(1) + R"(!"})"),
       {"--frames", "5"},
       2},
      {"the key as a name", settings(R"({")" + OwnKey + R"(": "x"})"), {"--frames", "5"}, 2},
      {"the key in a number's place", settings(R"({"adMediationSdkKey": )" + OwnKey + "}"), {"--frames", "5"}, 2},
      {"the key cut off", settings(R"({"adMediationSdkKey": ")" + OwnKey), {"--frames", "5"}, 2},
      {"a content error", settings(own), {"--frames", "5", "--scene", "NoSuchScene"}, 1},
      {"a damaged save",
       [&](const fs::path& d) {
         WriteSettings(d, own);
         prefs_test::WriteBytes(d / save, std::string(4096, 'z'));
       },
       {"--frames", "5"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dataDir = root / c.name;
    c.prepare(dataDir);
    std::vector<std::string> args = {"--headless", "--seed", "2", "--data-dir", dataDir.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto outcome = e2e::Run(args, root / (std::string(c.name) + ".txt"));
    EXPECT_EQ(outcome.code, c.code) << outcome.output;
    ExpectNoSecret(outcome.output, "the output");
    ExpectNoSecretIn(dataDir);
  }
}

TEST_F(SecretsTest, KilledRunsAndTheirRestartsKeepTheKeysToThemselves) {
  const fs::path dataDir = root / "killed";
  WriteSettings(dataDir, R"({"adMediationSdkKey": ")" + OwnKey + R"(", "attributionAppToken": ")" + OwnToken + R"("})");
  for (int delayMs : {150, 600, 1500}) {
    SCOPED_TRACE(delayMs);
    const fs::path output = root / ("killed " + std::to_string(delayMs) + ".txt");
    const pid_t game = e2e::Start({"--headless", "--autoplay", "--seed", "4", "--data-dir", dataDir.string()}, output);
    ASSERT_GT(game, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(game, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ExpectNoSecret(e2e::ReadAll(output), "the killed run's output");
    ExpectNoSecretIn(dataDir);
  }
  const auto restart = e2e::Run({"--headless", "--autoplay", "--levels", "1", "--seed", "4", "--data-dir", dataDir.string()},
                                root / "restart.txt");
  EXPECT_EQ(restart.code, 0) << restart.output;
  ExpectNoSecret(restart.output, "the restart's output");
  ExpectNoSecretIn(dataDir);
}

}  // namespace
