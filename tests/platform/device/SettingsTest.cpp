// Settings: the build's defaults, per-key overrides from the data directory, and clear messages
// that never quote a secret.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/assets/Content.h"
#include "platform/device/DeviceError.h"
#include "platform/device/Settings.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::DeviceError;
using engine::Settings;

// Five characters, one each of upper case, lower case, digit, hyphen and underscore, plus 81 more
// make the required 86.
const std::string GoodKey = "Ab0-_" + std::string(81, 'k');  // 86 characters
const std::string GoodToken = "abc123xyz789";

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next Load sees the whole text. Truncating lets a loop rewrite the same file with shorter
// content.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; }

class SettingsTest : public ::testing::Test {
 protected:
  // Just the defaults are written. The overrides file does not exist until a test creates it, and
  // loading has to accept that.
  void SetUp() override {
    Write(defaults, R"({"adMediationSdkKey": ")" + GoodKey + R"(", "attributionAppToken": ")" + GoodToken + R"("})");
  }
  void TearDown() override { fs::remove_all(dir); }
  /// The message of the DeviceError that loading throws; fails the test when none is thrown.
  std::string LoadError() {
    try {
      Settings::Load(defaults, overrides);
    } catch (const DeviceError& e) {
      return e.what();
    }
    // Records the failure without leaving the function, as FAIL() would: its bare return does not
    // compile in a function that returns a string.
    ADD_FAILURE() << "the settings loaded";
    return "";
  }
  // Has to stay above the two paths below, which are built from it: members are initialized in the
  // order of their declaration.
  fs::path dir = test::TempDir("settings");
  fs::path defaults = dir / "defaults.json";
  fs::path overrides = dir / "settings.json";
};

TEST_F(SettingsTest, BuildDefaultsHaveTheRequiredForms) {
  // No overrides file exists here, so the lengths checked are those of the build's own values.
  Settings settings = Settings::Load(Settings::DefaultsFileIn(engine::Content::DefaultAssetsDir()), overrides);
  EXPECT_EQ(settings.AdMediationSdkKey().size(), 86u);
  EXPECT_EQ(settings.AttributionAppToken().size(), 12u);
  // An assets overlay without its own settings falls back to the build's.
  EXPECT_EQ(Settings::DefaultsFileIn(dir / "overlay"), engine::Content::DefaultAssetsDir() / Settings::FileName);
}

TEST_F(SettingsTest, OverridesReplaceOnlyTheKeysTheyName) {
  const std::string otherToken = "zzzz00001111";
  Write(overrides, R"({"attributionAppToken": ")" + otherToken + R"("})");
  Settings settings = Settings::Load(defaults, overrides);
  EXPECT_EQ(settings.AttributionAppToken(), otherToken);
  EXPECT_EQ(settings.AdMediationSdkKey(), GoodKey);
  // Asking for an unknown name throws instead of giving back an empty text.
  EXPECT_THROW(settings.Text("noSuchSetting"), DeviceError);
}

TEST_F(SettingsTest, ValueOfTheWrongFormNamesItsFileAndNeverItself) {
  struct Case {
    const char* key;
    std::string value;
    const char* why;
  };
  // Messages speak of a setting in words; its name is never quoted.
  const std::map<std::string, std::string> words = {{"adMediationSdkKey", "the ad mediation SDK key"},
                                                    {"attributionAppToken", "the attribution app token"}};
  // Positions in the messages count from 1: the "+" replaces index 40 and is reported as character
  // 41. The value ending in "==" is 84 + 2 = 86 long, so it passes the length check and fails at
  // character 85.
  const std::vector<Case> cases = {
      {"adMediationSdkKey", GoodKey.substr(1), "it has 85 characters"},
      {"adMediationSdkKey", GoodKey + "q", "it has 87 characters"},
      {"adMediationSdkKey", GoodKey.substr(0, 40) + "+" + GoodKey.substr(41), "character 41 is not allowed"},
      {"adMediationSdkKey", GoodKey.substr(0, 84) + "==", "character 85 is not allowed"},
      {"attributionAppToken", "abc123XYZ789", "character 7 is not allowed"},
      {"attributionAppToken", "abc123xyz7890", "it has 13 characters"},
      {"attributionAppToken", "", "it has 0 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Write(overrides, std::string(R"({")") + c.key + R"(": ")" + c.value + R"("})");
    std::string message = LoadError();
    EXPECT_EQ(message.rfind(words.at(c.key) + " in the settings file " + overrides.string() + " is not valid", 0), 0u) << message;
    EXPECT_EQ(message.find(c.key), std::string::npos) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
    // An empty text is found at position 0 of any message, so the check would fail for the empty
    // token whatever the message said.
    if (!c.value.empty()) {
      EXPECT_EQ(message.find(c.value), std::string::npos) << message;
    }
  }
}

TEST_F(SettingsTest, MalformedFilesAreNamedWithoutQuotingTheirText) {
  // Only part of a key, because a message that quoted a fragment of the file would leak just as a
  // whole value would.
  const std::string secretPart = GoodKey.substr(0, 30);
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // A key pasted where a name belongs is as secret as a value.
  const std::vector<Case> cases = {
      {"unclosed text", "{\n  \"adMediationSdkKey\": \"" + secretPart, " is not valid JSON (at line 2, column "},
      {"not an object", "[\"" + secretPart + "\"]", " must hold one JSON object of texts"},
      {"number", R"({"attributionAppToken": 123456789012})", ": its 1st setting (in the order of the file) must be a text"},
      {"number beyond a double", R"({"attributionAppToken": 1e999})", " is not valid JSON (it holds a number too large to read)"},
      {"key with a huge exponent", R"({"adMediationSdkKey": 2E2214571725649217214571725649})",
       " is not valid JSON (it holds a number too large to read)"},
      {"unknown name", R"({"attributionAppToken": "abc123xyz789", "adMediationSDKKey": ")" + secretPart + "\"}",
       " has an unknown name for its 2nd setting (in the order of the file)"},
      {"key as a name", R"({")" + secretPart + R"(": "adMediationSdkKey"})",
       " has an unknown name for its 1st setting (in the order of the file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(overrides, c.text);
    std::string message = LoadError();
    EXPECT_EQ(message.rfind("the settings file " + overrides.string() + c.expected, 0), 0u) << message;
    // Apart from the key fragment, the names of the settings must not appear either, since quoting
    // a name would also quote a key typed in its place.
    for (const std::string& quoted : {secretPart, std::string("adMediation"), std::string("attributionAppToken")})
      EXPECT_EQ(message.find(quoted), std::string::npos) << message;
  }
  // The file has to go first, because a folder cannot be created under a name that a file holds.
  fs::remove(overrides);
  fs::create_directories(overrides);
  EXPECT_EQ(LoadError(), "the settings file " + overrides.string() + " cannot be read (it is a folder)");
  // With the overrides gone, the two errors that follow can come only from the defaults file.
  fs::remove(overrides);
  Write(defaults, R"({"adMediationSdkKey": ")" + GoodKey + R"("})");
  EXPECT_EQ(LoadError(), "the settings file " + defaults.string() + " lacks the attribution app token");
  // A missing overrides file is accepted, but missing defaults are an error.
  fs::remove(defaults);
  EXPECT_EQ(LoadError(), "the settings file " + defaults.string() + " cannot be read");
}

TEST_F(SettingsTest, EngineReadsTheOverrideBesideTheSave) {
  const std::string otherKey(86, 'Z');
  test::TestGame game({.dataDir = dir});
  // The override is written after the game is built and before the test first asks for the
  // settings, so a reading done once at construction would miss it.
  Write(dir / Settings::FileName, R"({"adMediationSdkKey": ")" + otherKey + R"("})");
  EXPECT_EQ(Settings::Current().AdMediationSdkKey(), otherKey);
  // The override names just the key, so the token still has to come from the build's defaults.
  EXPECT_EQ(Settings::Current().AttributionAppToken().size(), 12u);
}

}  // namespace
