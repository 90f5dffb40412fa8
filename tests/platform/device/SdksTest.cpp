// The local SDK seams: one JSON line per call in the data directory's event log, no secret
// anywhere in the data directory, and the social network's callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/device/AttributionComponent.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceError.h"
#include "platform/device/EventLog.h"
#include "platform/device/LocalSdks.h"
#include "platform/device/Sdks.h"
#include "platform/device/Settings.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::Sdks;
using nlohmann::json;

// A file that does not exist gives an empty list, because the first read fails at once. The
// newline that ends the last line adds no empty entry.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Binary mode keeps the bytes as they are on disk, so a search also works in files that are not
// text, such as the save database.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SdksTest : public ::testing::Test {
 protected:
  // The log of the fixture's own engine, which receives calls made through Sdks::Current() as long
  // as no other seams are installed.
  fs::path events() const { return game.dataDir() / engine::LocalSdks::EventFileName; }
  test::TestGame game;
};

// All the cases share one log and run in order, so a call that writes nothing, or writes twice, is
// caught at the case that made it.
TEST_F(SdksTest, EachCallAppendsExactlyOneLineOfItsOwn) {
  auto& object = game.scene().CreateObject("Attribution");
  auto& attributionComponent = object.AddComponent<engine::AttributionComponent>();
  const Sdks& sdks = Sdks::Current();
  struct Case {
    const char* name;
    std::function<void()> call;
    json expected;
  };
  // The order matters: "initialized?" expects false and so has to come before "social init". For
  // the key and the app token the expected line holds a length, 86 and 12, and never the text
  // itself.
  const std::vector<Case> cases = {
      {"key",
       [&] { sdks.adMediation->SetSdkKey(std::string(86, 'k')); },
       {{"sdk", "adMediation"}, {"call", "SetSdkKey"}, {"keyLength", 86}}},
      {"user",
       [&] { sdks.adMediation->SetUserId("user-1"); },
       {{"sdk", "adMediation"}, {"call", "SetUserId"}, {"userId", "user-1"}}},
      {"verbose",
       [&] { sdks.adMediation->SetVerboseLogging(true); },
       {{"sdk", "adMediation"}, {"call", "SetVerboseLogging"}, {"enabled", true}}},
      {"mediation init",
       [&] { sdks.adMediation->Initialize(); },
       {{"sdk", "adMediation"}, {"call", "Initialize"}, {"adUnits", json::array()}}},
      {"attribution",
       [&] {
         engine::AttributionConfig config;
         config.appToken = "abcdefabcdef";
         config.environment = engine::AttributionEnvironment::Production;
         config.allowSuppressLogLevel = true;
         config.logLevel = engine::AttributionLogLevel::Info;
         config.sendInBackground = true;
         sdks.attribution->Start(attributionComponent, config);
       },
       {{"sdk", "attribution"},
        {"call", "Start"},
        {"object", "Attribution"},
        {"appTokenLength", 12},
        {"environment", "production"},
        {"allowSuppressLogLevel", true},
        {"logLevel", "info"},
        {"sendInBackground", true}}},
      {"initialized?",
       [&] { sdks.socialNetwork->IsInitialized(); },
       {{"sdk", "socialNetwork"}, {"call", "IsInitialized"}, {"result", false}}},
      {"social init",
       [&] { sdks.socialNetwork->Init(nullptr, nullptr); },
       {{"sdk", "socialNetwork"}, {"call", "Init"}, {"succeeds", true}}},
      {"activate", [&] { sdks.socialNetwork->ActivateApp(); }, {{"sdk", "socialNetwork"}, {"call", "ActivateApp"}}},
      {"analytics", [&] { sdks.generalAnalytics->Initialize(); }, {{"sdk", "generalAnalytics"}, {"call", "Initialize"}}},
      {"game start", [&] { sdks.publisherAnalytics->GameStarted(); }, {{"sdk", "publisherAnalytics"}, {"call", "GameStarted"}}},
      {"level start",
       [&] { sdks.publisherAnalytics->LevelStarted(3, 7); },
       {{"sdk", "publisherAnalytics"}, {"call", "LevelStarted"}, {"level", 3}, {"attempt", 7}}},
      {"level complete",
       [&] { sdks.publisherAnalytics->LevelCompleted(3, 6); },
       {{"sdk", "publisherAnalytics"}, {"call", "LevelCompleted"}, {"level", 3}, {"attempt", 6}}},
      {"stage complete",
       [&] { sdks.publisherAnalytics->LevelCompleted(4, 2, "Stage 2"); },
       {{"sdk", "publisherAnalytics"}, {"call", "LevelCompleted"}, {"level", 4}, {"attempt", 2}, {"missionType", "Stage 2"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    cases[i].call();
    // The file is read afresh after each call while the engine still runs, so a line has to be on
    // disk when its call returns, not just when the log closes.
    auto lines = Lines(events());
    // An assertion rather than an expectation, since lines.back() below needs at least one line to
    // exist.
    ASSERT_EQ(lines.size(), i + 1);
    // Comparing parsed objects ignores the order of the fields, but a missing, extra or
    // differently typed field still fails.
    EXPECT_EQ(json::parse(lines.back()), cases[i].expected) << lines.back();
  }
  // Writing the log line is not enough: Start must also have marked the component it was given.
  EXPECT_TRUE(attributionComponent.isStarted());
}

TEST_F(SdksTest, StartUpLeavesNoSecretInTheDataDirectory) {
  // The start-up calls of the game, with the build's real settings, over a file-backed save.
  engine::SqlitePrefsStore store(engine::SqlitePrefsStore::FileIn(game.dataDir()));
  engine::PrefsStore::Install(&store);
  const auto& settings = engine::Settings::Current();
  const Sdks& sdks = Sdks::Current();
  store.SetString("LastVersion", engine::Device::ApplicationVersion());
  // ActivateApp is called from inside the completion callback, so this one statement accounts for
  // two lines of the log.
  sdks.socialNetwork->Init([&] { sdks.socialNetwork->ActivateApp(); }, [](bool) {});
  sdks.generalAnalytics->Initialize();
  sdks.adMediation->SetSdkKey(settings.AdMediationSdkKey());
  sdks.adMediation->SetUserId(engine::Device::UniqueIdentifier());
  sdks.adMediation->SetVerboseLogging(true);
  sdks.adMediation->Initialize();
  sdks.publisherAnalytics->GameStarted();
  engine::AttributionConfig config;
  config.appToken = settings.AttributionAppToken();
  auto& attribution = game.scene().CreateObject("Attribution").AddComponent<engine::AttributionComponent>();
  sdks.attribution->Start(attribution, config);
  game.Step();
  // The scan below reads files from disk, so the save is written out first.
  store.Save();

  std::size_t files = 0;
  // The walk is recursive, so a file that an SDK puts in a subfolder is searched too.
  for (const auto& entry : fs::recursive_directory_iterator(game.dataDir())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::string bytes = Slurp(entry.path());
    EXPECT_EQ(bytes.find(settings.AdMediationSdkKey()), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(settings.AttributionAppToken()), std::string::npos) << entry.path();
  }
  // Without a lower bound on the files, the search would pass on an empty directory having looked
  // at nothing.
  EXPECT_GE(files, 3u);  // the save, the identifier and the event log at least
  // Nine calls: Init and the ActivateApp inside it, the general analytics start, four for ad
  // mediation, GameStarted and the attribution Start.
  EXPECT_EQ(Lines(events()).size(), 9u);
}

TEST_F(SdksTest, SocialNetworkCallbacksSeeTheOutcomeOfInit) {
  struct Case {
    bool succeeds;
    bool initializedInCallback;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.succeeds);
    // Each outcome gets a folder and an SDK object of its own, so a successful Init in the first
    // case cannot make the second look initialized.
    engine::LocalSdks local(game.dataDir() / (c.succeeds ? "ok" : "failing"), {.socialNetworkInitSucceeds = c.succeeds});
    auto* social = local.seams().socialNetwork;
    std::vector<bool> shown;
    local.SocialNetworkShowsGame(false);  // before Init there is no callback to run
    int completions = 0;
    // Starts as the opposite of what is expected, so the check below can pass only if the callback
    // ran and stored its answer. When Init should succeed, it starts false and must become true.
    bool seen = !c.initializedInCallback;
    social->Init(
        [&] {
          ++completions;
          seen = social->IsInitialized();
        },
        [&](bool isGameShown) { shown.push_back(isGameShown); });
    // Checked straight after Init with no engine step between: the completion runs before Init
    // returns, exactly once, and also when Init fails.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, c.initializedInCallback);
    EXPECT_TRUE(shown.empty());  // the local SDK never hides the game by itself
    // Both values are sent, hidden first, so the recorded list proves that the flag arrives
    // unchanged and in order.
    local.SocialNetworkShowsGame(false);
    local.SocialNetworkShowsGame(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  }
}

TEST_F(SdksTest, InstalledSeamsReplaceTheLocalOnesAndTheLogIsAppendedAcrossRuns) {
  fs::path other = game.dataDir() / "other";
  {
    // The first object is gone before the second opens the same folder, which stands in for two
    // runs of the game. Its line must survive the second opening.
    engine::LocalSdks first(other);
    first.seams().generalAnalytics->Initialize();
  }
  engine::LocalSdks second(other);
  // The fixture's engine is still running here, so this also shows that installed seams win over
  // the engine's own.
  Sdks::Install(&second.seams());
  Sdks::Current().publisherAnalytics->GameStarted();
  // From here calls go to the engine's own seams again, which is why the next GameStarted is the
  // single line in events() and not a third line in the other log.
  Sdks::Install(nullptr);
  Sdks::Current().publisherAnalytics->GameStarted();
  auto lines = Lines(other / engine::LocalSdks::EventFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[0])["sdk"], "generalAnalytics");
  EXPECT_EQ(json::parse(lines[1])["call"], "GameStarted");
  EXPECT_EQ(Lines(events()).size(), 1u);
}

TEST(EventLogTest, LogThatCannotBeWrittenIsOneWarningAndTheGameGoesOn) {
  const fs::path dir = test::TempDir("event-log");
  // A folder stands where the log file belongs, so this log already fails at opening, while the
  // second path fails at writing.
  fs::create_directories(dir / "folder" / engine::LocalSdks::EventFileName);
  // /dev/full takes the open and refuses every write.
  const std::vector<fs::path> logs = {dir / "folder" / engine::LocalSdks::EventFileName, "/dev/full"};
  for (const auto& file : logs) {
    SCOPED_TRACE(file.string());
    engine::EventLog log(file);
    ::testing::internal::CaptureStderr();
    // Three failed appends on one log object: none may throw, and together they may warn just
    // once.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(log.Append({{"sdk", "test"}, {"call", "Line"}, {"n", i}}));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the warning begins with the text and names the file.
    EXPECT_EQ(warnings.rfind("warning: the event log " + file.string() + " ", 0), 0u) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  }
  // A log that becomes writable again takes the later lines.
  engine::EventLog log(logs[0]);
  ::testing::internal::CaptureStderr();
  // The folder still blocks the path, so this line is lost. The capture around it keeps the
  // expected warning out of the test's output.
  log.Append({{"sdk", "test"}, {"call", "Lost"}});
  ::testing::internal::GetCapturedStderr();
  // The folder is empty, so a plain remove frees the path and the same log object can create its
  // file at the next append.
  fs::remove(logs[0]);
  log.Append({{"sdk", "test"}, {"call", "Kept"}});
  const auto lines = Lines(logs[0]);
  // One line and not two: a line that could not be written is dropped, not kept back for later.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(json::parse(lines[0])["call"], "Kept");
  fs::remove_all(dir);
}

// A plain TEST without the fixture, because the fixture's game would supply an engine and with it
// the local seams.
TEST(SdksWithoutEngineTest, AskingWithoutEngineOrInstalledSeamsIsAClearError) {
  EXPECT_THROW(Sdks::Current(), engine::DeviceError);
}

}  // namespace
