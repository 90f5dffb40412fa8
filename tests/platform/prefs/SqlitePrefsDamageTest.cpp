// A save file that cannot be opened or is damaged is reported with its path and left byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsError;
using engine::SqlitePrefsStore;
using prefs_test::ReadBytes;
using prefs_test::RunSql;
using prefs_test::WriteBytes;

/// Every file of dir by name, with its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  // The map is ordered by name, so two snapshots compare equal whatever order the folder is walked
  // in. A file added or removed beside the save, such as a journal, makes them differ just as
  // changed bytes do.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

/// A sound save file of several pages, closed cleanly (so it is in write-ahead-log mode).
void WriteSoundSave(const fs::path& file) {
  // The store closes when this function returns, so callers can cut or overwrite the file
  // afterwards with no connection open on it.
  SqlitePrefsStore store(file);
  // 400 texts of 100 characters are at least 40000 bytes, about ten pages of 4096, which leaves
  // whole pages to cut off or overwrite behind the first.
  for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
}

// One way to spoil a save: make puts the files at the given path. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;  // part of the message that says what is wrong
};

class SqlitePrefsDamageTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  void TearDown() override { fs::remove_all(dir); }
  // Declared before file, which is built from it; members are initialised in this order.
  fs::path dir = test::TempDir("prefs-damage");
  fs::path file = dir / SqlitePrefsStore::FileName;
};

TEST_P(SqlitePrefsDamageTest, ReportsTheFileAndLeavesItAsItIs) {
  GetParam().make(file);
  // Taken after the damage is done, so a journal that make left beside the file must survive
  // unchanged too.
  const auto before = Contents(dir);
  try {
    SqlitePrefsStore store(file);
    // FAIL returns from the test at once, so the comparisons below run only after the constructor
    // has thrown.
    FAIL() << "a damaged file was opened";
  } catch (const PrefsError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("the save file " + file.string() + " is damaged ("), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_NE(message.find("it was left as it is"), std::string::npos) << message;
  }
  EXPECT_EQ(Contents(dir), before);
  // Checking before the start changes nothing either, and says the same.
  EXPECT_THROW(SqlitePrefsStore::Inspect(file), PrefsError);
  EXPECT_EQ(Contents(dir), before);
}

// Each case runs as a test of its own, for example
// Files/SqlitePrefsDamageTest.ReportsTheFileAndLeavesItAsItIs/Garbage.
INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePrefsDamageTest,
    ::testing::Values(
        DamageCase{"Garbage", [](const fs::path& f) { WriteBytes(f, std::string(4096, 'z')); }, "file is not a database"},
        DamageCase{"Empty", [](const fs::path& f) { WriteBytes(f, ""); }, "it is empty"},
        DamageCase{"HotJournalBesideGarbage",
                   [](const fs::path& f) {
                     // Only the journal's header is left, so rolling back cannot mend the file.
                     prefs_test::WriteHotJournal(f);
                     fs::resize_file(f.string() + "-journal", 512);
                     // Has to follow WriteHotJournal, which copies its own database to this path
                     // and would replace the garbage.
                     WriteBytes(f, std::string(8192, 'z'));
                   },
                   "file is not a database"},
        DamageCase{"HotJournalBesideOverwrittenPages",
                   [](const fs::path& f) {
                     const auto committed = prefs_test::WriteHotJournal(f);
                     std::string bytes = ReadBytes(f);
                     // The offset counts from the size before the change, because the spilled
                     // change may have made the file longer. That last page was not changed, so
                     // the journal has no copy of it and rolling back leaves the overwritten bytes
                     // in place.
                     bytes.replace(committed - 4096, 4096, std::string(4096, '\x7f'));
                     WriteBytes(f, bytes);
                   },
                   "integrity check"},
        DamageCase{"Truncated",
                   [](const fs::path& f) {
                     WriteSoundSave(f);
                     fs::resize_file(f, fs::file_size(f) / 2);
                   },
                   "it is cut short"},
        // SQLite reads what a cut file lacks as zeros: these two would open with a key or value
        // changed and pass the integrity check.
        DamageCase{"LastByteCut",
                   [](const fs::path& f) {
                     WriteSoundSave(f);
                     // Twelve pages, say, would go from 49152 to 49151 bytes, which 4096 no longer
                     // divides.
                     fs::resize_file(f, fs::file_size(f) - 1);
                   },
                   "bytes are not whole pages of 4096"},
        DamageCase{"LastPageCut",
                   [](const fs::path& f) {
                     WriteSoundSave(f);
                     // The size is still a multiple of 4096, so only the page count kept in the
                     // database header shows that a page is missing.
                     fs::resize_file(f, fs::file_size(f) - 4096);
                   },
                   "pages"},
        DamageCase{"PageOverwritten",
                   [](const fs::path& f) {
                     WriteSoundSave(f);
                     std::string bytes = ReadBytes(f);
                     // Page 1 is bytes 0 to 4095, so this overwrites bytes 4112 to 6111, all
                     // inside page 2. The file's length and its header stay right, which leaves
                     // the fault to the integrity check.
                     bytes.replace(4096 + 16, 2000, std::string(2000, '\x7f'));
                     WriteBytes(f, bytes);
                   },
                   "integrity check: On tree page 2"},
        DamageCase{"ForeignTables", [](const fs::path& f) { RunSql(f, "CREATE TABLE scores (who TEXT, points INT)"); },
                   "no preference table"},
        DamageCase{"WrongColumns", [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (name TEXT PRIMARY KEY, value)"); },
                   "columns name, value"},
        DamageCase{"KeyNotPrimary", [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (key TEXT, value)"); },
                   "columns key, value instead of key (primary) and value"},
        DamageCase{"RealValue",
                   [](const fs::path& f) {
                     // The value column has no declared type, so SQLite keeps 1.5 as a real
                     // instead of converting it.
                     RunSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('Level', 1.5)");
                   },
                   "\"Level\" holds a value that is neither an integer nor a text"},
        DamageCase{"WideInteger",
                   [](const fs::path& f) {
                     // 1 << 40 is 1099511627776. SQLite stores it as a 64-bit integer, but a
                     // 32-bit one ends at 2147483647.
                     RunSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('Coins', 1 << 40)");
                   },
                   "\"Coins\" holds an integer outside the 32-bit range"}),
    [](const auto& info) { return std::string(info.param.name); });

class SqlitePrefsOpenTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = test::TempDir("prefs-open");
};

TEST_F(SqlitePrefsOpenTest, PathsThatCannotHoldTheFileAreReportedClearly) {
  // Makes a folder at the very path where the save file belongs.
  fs::create_directories(dir / "taken" / SqlitePrefsStore::FileName);
  WriteBytes(dir / "plain", "a file where a folder should be");
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir / "taken" / SqlitePrefsStore::FileName, "cannot be opened (it is not a regular file)"},
      {dir / "plain" / SqlitePrefsStore::FileName, "cannot be opened (its folder could not be created"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    try {
      SqlitePrefsStore store(path);
      FAIL() << "opened";
    } catch (const PrefsError& e) {
      std::string message = e.what();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message must begin with these words, and anything may follow them.
      EXPECT_EQ(message.rfind("the save file " + path.string() + " " + reason, 0), 0u) << message;
    }
  }
  EXPECT_EQ(ReadBytes(dir / "plain"), "a file where a folder should be");
}

TEST_F(SqlitePrefsOpenTest, EmptyFileBesideItsJournalIsAFirstRunThatNeverSaved) {
  // An older build made the file empty and then journalled its first change; killed there, it
  // left both, and nothing had been saved.
  fs::path file = dir / SqlitePrefsStore::FileName;
  // An empty file alone is reported as damaged, as the Empty case above expects; the journal
  // beside it makes this one a first run.
  WriteBytes(file, "");
  WriteBytes(file.string() + "-journal", std::string(512, '\0'));
  {
    SqlitePrefsStore store(file);
    EXPECT_FALSE(store.HasKey("Level"));
    // Opening has removed the empty file and put no new one in its place before anything is
    // written.
    EXPECT_FALSE(fs::exists(file));
    // There is no Commit here: the value has to reach the file when the store is destroyed at the
    // end of this block.
    store.SetInt("Level", 2);
  }
  // The fallback is 1, so reading 2 proves that the value came from the file.
  EXPECT_EQ(SqlitePrefsStore(file).GetInt("Level", 1), 2);
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
}

}  // namespace
