// A start that cannot go on says why in one message, with the exit code the README lists, and
// changes nothing in the data folder; a save a killed run left mid-transaction is recovered.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <functional>
#include <regex>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RunGame.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Starts the game through e2e::Run on prepared data folders and checks the exit code, the output
// and what is left in the folder. One folder is played once for the whole suite, and tests that
// need a played folder work on copies, so the master stays as that first run left it. Where
// nothing may change, the order is: prepare the folder, take a snapshot, run the game, compare.
// Output files go beside the data folders, not into them, so they cannot show up as a change.
class StartCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = new fs::path(test::TempDir("zedfield-start"));
    // A data folder as a game leaves it: a save, the event log and the device identifier.
    played = new fs::path(*root / "played");
    e2e::Run({"--headless", "--frames", "30", "--seed", "1", "--data-dir", played->string()}, *root / "played.txt");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root);
    delete played;
    delete root;
  }
  // A fatal failure here makes GoogleTest skip the test body, so no case runs on a folder without
  // a save. The message carries the output of the first run, where the cause would be.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(*played / engine::SqlitePrefsStore::FileName)) << e2e::ReadAll(*root / "played.txt");
  }

  /// A copy of the played data folder for one case.
  fs::path PlayedCopy(const std::string& name) const {
    // The name must be new under root for each call: fs::copy is not told to overwrite, so it
    // fails on a file that already exists.
    fs::path dir = *root / name;
    fs::copy(*played, dir, fs::copy_options::recursive);
    return dir;
  }

  // Static because GoogleTest builds a new fixture object for each test, while the played folder
  // has to outlive them all.
  static fs::path* root;
  static fs::path* played;
};
fs::path* StartCheckTest::root = nullptr;
fs::path* StartCheckTest::played = nullptr;

TEST_F(StartCheckTest, StartThatStopsNamesTheProblemAndChangesNothing) {
  struct Case {
    const char* name;
    // Runs before the snapshot is taken, so the damage it does is not counted as a change made by
    // the game.
    std::function<void(const fs::path& dataDir)> make;  // from a copy of a played folder
    std::vector<std::string> extra;
    int code;
    std::string message;  // part of the output; after the data folder's path when it starts with ' ' or '/'
  };
  const std::string save = engine::SqlitePrefsStore::FileName;
  const std::vector<Case> cases = {
      {"settings folder",
       [](const fs::path& d) { fs::create_directory(d / "settings.json"); },
       {"--headless"},
       2,
       "/settings.json cannot be read (it is a folder)"},
      {"settings value",
       [](const fs::path& d) { std::ofstream(d / "settings.json") << R"({"attributionAppToken": "short"})"; },
       {"--headless"},
       2,
       "/settings.json is not valid"},
      {"damaged save",
       [&](const fs::path& d) { prefs_test::WriteBytes(d / save, std::string(4096, 'z')); },
       {"--headless"},
       2,
       "/prefs.sqlite is damaged (file is not a database)"},
      {"empty save",
       [&](const fs::path& d) { prefs_test::WriteBytes(d / save, ""); },
       {"--headless"},
       2,
       "/prefs.sqlite is damaged (it is empty)"},
      {"data folder a file",
       [](const fs::path& d) {
         // The copy is a folder, and a file of the same name can only be created once it is gone.
         fs::remove_all(d);
         std::ofstream(d) << "not a folder";
       },
       {"--headless"},
       2,
       " is not a folder"},
      {"data folder below a file",
       [](const fs::path& d) {
         // The same file as in the case before, but the game is pointed at "inner" below it, a
         // folder that cannot be made because its parent is a file.
         fs::remove_all(d);
         std::ofstream(d) << "not a folder";
       },
       {"--headless", "--data-dir-below"},
       2,
       " cannot be created ("},
      {"no window", [](const fs::path&) {}, {"--window-driver"}, 3, "cannot open the game window"},
      {"missing scene", [](const fs::path&) {}, {"--headless", "--scene", "NoSuchScene"}, 1, "content has problems"},
      {"empty folder, no window",
       [](const fs::path& d) { fs::remove_all(d), fs::create_directory(d); },
       {"--window-driver"},
       3,
       "cannot open the game window"},
      {"empty folder, missing scene",
       [](const fs::path& d) { fs::remove_all(d), fs::create_directory(d); },
       {"--headless", "--scene", "NoSuchScene"},
       1,
       "content has problems"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dataDir = PlayedCopy(c.name);
    c.make(dataDir);
    const auto before = e2e::Contents(dataDir);
    // The data folder has to stay at index 3: the loop below may replace it there, and the message
    // check reads it back from there.
    std::vector<std::string> args = {"--frames", "5", "--data-dir", dataDir.string()};
    // Two of the extras are markers for this loop and never reach the game: one moves the data
    // folder below itself, the other sets an environment variable that the game inherits.
    for (const auto& extra : c.extra) {
      if (extra == "--data-dir-below")
        args[3] = (dataDir / "inner").string();
      else if (extra == "--window-driver")
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
      else
        args.push_back(extra);
    }
    const auto outcome = e2e::Run(args, *root / (std::string(c.name) + ".txt"));
    // Cleared after each case, so that a later run does not inherit the unusable video driver.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(outcome.code, c.code) << outcome.output;
    // "/settings.json is not valid" is searched for with args[3] in front, so the full path must
    // be printed. "cannot open the game window" starts with a letter and is searched for as it
    // stands.
    const bool afterPath = c.message[0] == ' ' || c.message[0] == '/';
    EXPECT_NE(outcome.output.find(afterPath ? args[3] + c.message : c.message), std::string::npos) << outcome.output;
    EXPECT_EQ(e2e::Changed(before, e2e::Contents(dataDir)), std::vector<std::string>{});
  }
}

TEST_F(StartCheckTest, FoldersTheSystemKeepsAreSaveProblems) {
  // The first path exists already, the second would have to be created; the system allows neither
  // to be used as a data folder.
  for (const std::string dir : {"/proc", "/proc/zedfield"}) {
    SCOPED_TRACE(dir);
    const auto outcome = e2e::Run({"--headless", "--frames", "5", "--data-dir", dir}, *root / "proc.txt");
    EXPECT_EQ(outcome.code, 2) << outcome.output;
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(outcome.output.rfind("zedfield: the data folder " + dir + " cannot ", 0), 0u) << outcome.output;
  }
}

TEST_F(StartCheckTest, SecondGameOnTheSameFolderSaysSoAndChangesNothing) {
  fs::path dataDir = PlayedCopy("locked");
  const auto before = e2e::Contents(dataDir);
  // This test holds the folder the way a running game does.
  int fd = open(dataDir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes a lock held elsewhere fail the test at once instead of blocking it.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto second = e2e::Run({"--headless", "--frames", "5", "--data-dir", dataDir.string()}, *root / "locked.txt");
  EXPECT_EQ(second.code, 2) << second.output;
  // Compares the whole output, so one extra line would fail the test too.
  EXPECT_EQ(second.output, "zedfield: the data folder " + dataDir.string() +
                               " is in use by another game that is running; close that one first\n");
  EXPECT_EQ(e2e::Changed(before, e2e::Contents(dataDir)), std::vector<std::string>{});
  // Closing the descriptor gives up the lock, and the same folder must then start normally with
  // code 0.
  close(fd);
  EXPECT_EQ(e2e::Run({"--headless", "--frames", "5", "--data-dir", dataDir.string()}, *root / "unlocked.txt").code, 0);
}

TEST_F(StartCheckTest, SaveLeftMidTransactionIsRecoveredAtStart) {
  fs::path dataDir = *root / "hot-journal";
  fs::create_directories(dataDir);
  const fs::path file = engine::SqlitePrefsStore::FileIn(dataDir);
  prefs_test::WriteHotJournal(file);
  const auto outcome = e2e::Run({"--headless", "--frames", "5", "--data-dir", dataDir.string()}, *root / "hot-journal.txt");
  EXPECT_EQ(outcome.code, 0) << outcome.output;
  // SQLite rolls a hot journal back when the database is next read and then removes it, so a
  // journal still here would mean that no recovery took place.
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  EXPECT_EQ(prefs_test::RunSql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(prefs_test::RunSql(file, "SELECT value FROM prefs WHERE key = 'Coins123'"), "133");
}

TEST_F(StartCheckTest, WrongCommandLineIsAShortUsageMessageAndTouchesNothing) {
  const fs::path dataDir = *root / "usage";
  const fs::path shots = *root / "no-such-folder";
  // The numbers probe the limits: 18446744073709551616 is 2^64, one more than 64 unsigned bits
  // hold, and 1e999 is beyond the range of a double.
  const std::vector<std::vector<std::string>> wrong = {
      {"--headless", "--frames", "2", "--seconds", "nan"},
      {"--headless", "--frames", "2", "--seconds", "inf"},
      {"--headless", "--frames", "2", "--seconds", "1e999"},
      {"--headless", "--frames", "2", "--seconds", "-1"},
      {"--headless", "--frames", "99999999999999999999"},
      {"--headless", "--frames", "0"},
      {"--headless", "--frames", "2.5"},
      {"--headless", "--frames", "2", "--seed", "-1"},
      {"--headless", "--frames", "2", "--seed", "18446744073709551616"},
      {"--headless", "--frames", "2", "--seed", "1e3"},
      {"--headless", "--frames", "2", "--no-such-option"},
      {"--headless", "--frames", "2", "--screenshot", (*root / "shot.png").string()},
      {"--frames", "2", "--screenshot", (shots / "shot.png").string()},
  };
  for (auto args : wrong) {
    // Read before the data folder is appended, so the trace names the last argument of the wrong
    // command line.
    SCOPED_TRACE(args.back());
    args.insert(args.end(), {"--data-dir", dataDir.string()});
    const auto outcome = e2e::Run(args, *root / "usage.txt");
    EXPECT_EQ(outcome.code, 64) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 2) << outcome.output;
    // The longest number in the list has 20 digits, so a run of 21 cannot be an argument repeated
    // in the message.
    EXPECT_FALSE(std::regex_search(outcome.output, std::regex("[0-9]{21}"))) << outcome.output;
    // The folder is never created by the test, so its absence after each run shows that the
    // arguments are refused before the data folder is made.
    EXPECT_FALSE(fs::exists(dataDir));
  }
  const auto shot = e2e::Run({"--frames", "2", "--screenshot", (shots / "shot.png").string()}, *root / "usage.txt");
  EXPECT_NE(shot.output.find("the screenshot folder " + shots.string() + " does not exist"), std::string::npos) << shot.output;
  // Seed 0 is a seed like any other.
  EXPECT_EQ(e2e::Run({"--headless", "--frames", "2", "--seed", "0", "--data-dir", dataDir.string()}, *root / "usage.txt").code,
            0);
}

}  // namespace
