// Every way a save can be broken, through the real game: a save is either opened with all it held
// or refused with a message that names it, and a refused save is left byte for byte as it was.
// Values edited by hand beyond what the game writes are taken in play without a crash, and a disk
// that fills up during play loses nothing that was committed before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RunGame.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::RunSql;

/// How the child that runs the game is limited.
struct Limits {
  /// The largest file it may write, in bytes (0: no limit); writes past it fail as on a full disk.
  rlim_t fileSize = 0;
  /// Runs as nobody, for whom a file only root may write is read-only.
  bool nobody = false;
};

/// Runs zedfield with args under limits, its output going to output.
e2e::Outcome RunLimited(const std::vector<std::string>& args, const fs::path& output, Limits limits, int* endedBy = nullptr) {
  std::vector<std::string> all = {e2e::Binary().string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(120);
    if (limits.fileSize) {
      // Ignored, the signal of an oversized write leaves the write failing with EFBIG.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit size{limits.fileSize, limits.fileSize};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(121);
    }
    if (limits.nobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(122);
    execv(argv[0], argv.data());
    _exit(123);
  }
  e2e::Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    if (endedBy) *endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  outcome.output = e2e::ReadAll(output);
  return outcome;
}

class BrokenSaveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root = new fs::path(test::TempDir("zedfield-broken-save"));
    fs::permissions(*root, fs::perms::all);
    // A data folder as a game leaves it, with values of every kind the game keeps.
    played = new fs::path(*root / "played");
    e2e::Run({"--headless", "--frames", "30", "--seed", "1", "--data-dir", played->string()}, *root / "played.txt");
    const fs::path save = engine::SqlitePrefsStore::FileIn(*played);
    if (fs::exists(save))
      RunSql(save,
             "INSERT OR REPLACE INTO prefs VALUES ('Level', 3), ('Stage', 2), ('Coins', 250), ('Brains', 40), "
             "('PowerLab', 7), ('EnemyField', '0:0;0:1;')");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root);
    delete played;
    delete root;
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(engine::SqlitePrefsStore::FileIn(*played))) << e2e::ReadAll(*root / "played.txt");
  }

  /// A copy of the played data folder for one case, which anybody may write in.
  static fs::path PlayedCopy(const std::string& name) {
    fs::path dir = *root / name;
    fs::remove_all(dir);
    fs::copy(*played, dir, fs::copy_options::recursive);
    fs::permissions(dir, fs::perms::all);
    for (const auto& entry : fs::directory_iterator(dir))
      fs::permissions(entry.path(), fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    return dir;
  }

  static fs::path* root;
  static fs::path* played;
};
fs::path* BrokenSaveTest::root = nullptr;
fs::path* BrokenSaveTest::played = nullptr;

std::string Bytes(const fs::path& file) { return prefs_test::ReadBytes(file); }

std::set<std::string> Keys(const fs::path& save) {
  std::set<std::string> keys;
  std::istringstream lines(RunSql(save, "SELECT group_concat(key, char(10)) FROM prefs"));
  for (std::string key; std::getline(lines, key);) keys.insert(key);
  return keys;
}

TEST_F(BrokenSaveTest, DamagedSaveIsRefusedByNameAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& save)> damage;
    std::string message;  // after the save's path in the output (the data folder's when it starts with " cannot hold")
    Limits limits;
  };
  const auto truncate = [](std::uintmax_t size) {
    return [size](const fs::path& save) { fs::resize_file(save, std::min(size, fs::file_size(save))); };
  };
  const std::vector<Case> cases = {
      {"cut in the header", truncate(60), " is damaged ("},
      {"last byte cut", [](const fs::path& s) { fs::resize_file(s, fs::file_size(s) - 1); },
       " is damaged (it is cut short: 8191 bytes are not whole pages of 4096)"},
      {"last page cut", [](const fs::path& s) { fs::resize_file(s, fs::file_size(s) - 4096); },
       " is damaged (it is cut short: it has 1 of its 2 pages)"},
      {"random bytes",
       [](const fs::path& s) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         prefs_test::WriteBytes(s, bytes);
       },
       " is damaged (file is not a database)"},
      {"random page",
       [](const fs::path& s) {
         std::string bytes = Bytes(s);
         std::mt19937 random(11);
         for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
         prefs_test::WriteBytes(s, bytes);
       },
       " is damaged ("},
      {"wrong table", [](const fs::path& s) { RunSql(s, "DROP TABLE prefs; CREATE TABLE scores (a, b)"); },
       " is damaged (it has tables but no preference table)"},
      {"wrong columns",
       [](const fs::path& s) { RunSql(s, "DROP TABLE prefs; CREATE TABLE prefs (key TEXT PRIMARY KEY, amount, note)"); },
       " is damaged (its preference table has the columns key, amount, note instead of key (primary) and value)"},
      {"a fraction", [](const fs::path& s) { RunSql(s, "UPDATE prefs SET value = 2.5 WHERE key = 'Level'"); },
       " is damaged (the key \"Level\" holds a value that is neither an integer nor a text)"},
      {"bytes for a value", [](const fs::path& s) { RunSql(s, "UPDATE prefs SET value = x'00ff' WHERE key = 'Coins'"); },
       " is damaged (the key \"Coins\" holds a value that is neither an integer nor a text)"},
      {"beyond 32 bits", [](const fs::path& s) { RunSql(s, "UPDATE prefs SET value = 4294967296 WHERE key = 'Brains'"); },
       " is damaged (the key \"Brains\" holds an integer outside the 32-bit range)"},
      {"bytes for a key",
       [](const fs::path& s) {
         RunSql(s,
                "CREATE TABLE loose (key TEXT PRIMARY KEY, value); INSERT INTO loose SELECT * FROM prefs; DROP TABLE prefs; "
                "ALTER TABLE loose RENAME TO prefs; INSERT INTO prefs VALUES (x'4c', 1)");
       },
       " is damaged (a key is not a text)"},
      {"hot journal over a damaged file",
       [](const fs::path& s) {
         // The last page holds texts the rolled-back change never touched: the journal cannot mend it.
         const auto committed = prefs_test::WriteHotJournal(s);
         std::string bytes = Bytes(s);
         bytes.replace(committed - 4096, 4096, std::string(4096, 'z'));
         prefs_test::WriteBytes(s, bytes);
       },
       " is damaged ("},
      {"read-only file",
       [](const fs::path& s) { fs::permissions(s, fs::perms::owner_read | fs::perms::others_read); },
       " cannot be written (Permission denied); it was left as it is",
       {.nobody = true}},
      {"read-only folder",
       [](const fs::path& s) {
         fs::permissions(s.parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
       },
       " cannot hold the save (no file can be written there: Permission denied)",
       {.nobody = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dataDir = PlayedCopy(c.name);
    const fs::path save = engine::SqlitePrefsStore::FileIn(dataDir);
    c.damage(save);
    const auto before = e2e::Contents(dataDir);
    int signal = -1;
    const auto outcome = RunLimited({"--headless", "--frames", "5", "--data-dir", dataDir.string()},
                                    *root / (std::string(c.name) + ".txt"), c.limits, &signal);
    EXPECT_EQ(signal, 0);
    EXPECT_EQ(outcome.code, 2) << outcome.output;
    const fs::path named = c.message.starts_with(" cannot hold") ? dataDir : save;
    EXPECT_NE(outcome.output.find(named.string() + c.message), std::string::npos) << outcome.output;
    fs::permissions(dataDir, fs::perms::all);
    EXPECT_EQ(e2e::Changed(before, e2e::Contents(dataDir)), std::vector<std::string>{});
  }
}

TEST_F(BrokenSaveTest, ValuesEditedBeyondTheirRangeAreTakenInPlay) {
  struct Case {
    const char* name;
    const char* values;  // rows for the save, as SQL
  };
  const Case cases[] = {
      {"beyond the last level, counters at the top",
       "('Level', 99999), ('Stage', 99999), ('Attempt', 2147483647), ('LevelFirstStart', -7), ('Vibro', 5), ('Sound', -1)"},
      {"below the first level, negative amounts",
       "('Level', -3), ('Stage', -5), ('Coins', -100), ('Brains', -2147483648), ('DroppedCoins', -5), ('DroppedBrains', -1), "
       "('PowerLab', -2147483648), ('SecondLineLab', -1)"},
      {"extreme levels, amounts at the top",
       "('Level', 2147483647), ('Stage', -2147483648), ('Coins', 2147483647), ('Brains', 2147483647), "
       "('DroppedCoins', 2147483647), ('FirstLineLab', 2147483647), ('Rank', 2147483647)"},
      {"level zero, a kill record of nonsense",
       "('Level', 0), ('Stage', 0), ('EnemyField', '99:99;-1:-1;0:2147483647;x:y;;:;0:0;0:0;'), ('LastVersion', -1)"},
      {"texts where numbers go", "('Level', 'five'), ('Coins', ''), ('Rank', '1e9'), ('EnemyField', 12)"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dataDir = PlayedCopy(c.name);
    const fs::path save = engine::SqlitePrefsStore::FileIn(dataDir);
    RunSql(save, std::string("INSERT OR REPLACE INTO prefs VALUES ") + c.values);
    int signal = -1;
    // The bot plays into the first fight from whatever the save says.
    const auto outcome =
        RunLimited({"--autoplay", "--headless", "--frames", "1000", "--seed", "3", "--data-dir", dataDir.string()},
                   *root / (std::string(c.name) + ".txt"), {}, &signal);
    EXPECT_EQ(signal, 0);
    EXPECT_EQ(outcome.code, 0) << outcome.output;
    EXPECT_EQ(outcome.output.find("warning"), std::string::npos) << outcome.output;
    EXPECT_EQ(RunSql(save, "PRAGMA integrity_check"), "ok");
  }
}

/// What a save held before a run on a full disk, to compare with what it holds after.
struct Committed {
  explicit Committed(const fs::path& save) : keys(Keys(save)), levelAndStage(RunSql(save, LevelAndStage)) {}
  static constexpr const char* LevelAndStage = "SELECT group_concat(value, ' ') FROM prefs WHERE key IN ('Level', 'Stage')";
  std::set<std::string> keys;
  std::string levelAndStage;
};

/// A run that wrote to a full disk: it said so with the save's name, and once there is room again
/// the save in dataDir opens and holds every key it held before, on the same level and stage.
void ExpectNothingLost(const e2e::Outcome& full, int endedBy, const fs::path& dataDir, const Committed& before) {
  const fs::path save = engine::SqlitePrefsStore::FileIn(dataDir);
  EXPECT_EQ(endedBy, 0) << full.output;
  EXPECT_NE(full.output.find("prefs.sqlite failed while committing the frame's changes (database or disk is full)"),
            std::string::npos)
      << full.output;
  EXPECT_EQ(RunSql(save, "PRAGMA integrity_check"), "ok");
  const auto after = e2e::Run({"--headless", "--frames", "5", "--data-dir", dataDir.string()}, dataDir.string() + ".txt");
  EXPECT_EQ(after.code, 0) << after.output;
  const std::set<std::string> keysAfter = Keys(save);
  for (const std::string& key : before.keys) EXPECT_TRUE(keysAfter.count(key)) << key;
  EXPECT_EQ(RunSql(save, Committed::LevelAndStage), before.levelAndStage);
}

TEST_F(BrokenSaveTest, FilesystemFilledDuringPlayLosesNothingCommitted) {
  // A filesystem of its own with room for the save's shared memory and a little of its log.
  const fs::path disk = *root / "tiny disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=48k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
  const fs::path dataDir = disk / "data";
  fs::copy(*played, dataDir, fs::copy_options::recursive);
  const Committed before(engine::SqlitePrefsStore::FileIn(dataDir));
  int endedBy = -1;
  const auto full = RunLimited({"--headless", "--frames", "900", "--seed", "5", "--data-dir", dataDir.string()},
                               *root / "tiny disk.txt", {}, &endedBy);
  const fs::path kept = *root / "tiny disk kept";
  fs::copy(dataDir, kept, fs::copy_options::recursive);
  umount2(disk.c_str(), MNT_DETACH);
  ExpectNothingLost(full, endedBy, kept, before);
}

}  // namespace
