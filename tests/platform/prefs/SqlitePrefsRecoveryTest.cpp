// A save left mid-transaction by a killed process is recovered and then validated; checking it
// first changes nothing, and a damaged save beside a journal is never touched.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePrefsStore;
using prefs_test::ReadBytes;

class SqlitePrefsRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs_test::WriteHotJournal(file);
    // The journal is hot: a read-only connection cannot take the file as it is.
    ASSERT_EQ(prefs_test::ReadOnlyResult(file), SQLITE_READONLY_ROLLBACK);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = test::TempDir("prefs-recovery");
  fs::path file = dir / SqlitePrefsStore::FileName;
  fs::path journal = file.string() + "-journal";
};

TEST_F(SqlitePrefsRecoveryTest, HotJournalIsRolledBackAndTheSaveOpensWithItsCommittedValues) {
  {
    SqlitePrefsStore store(file);
    EXPECT_EQ(store.GetInt("Level", 0), 1);
    for (int i : {0, 199, 399}) EXPECT_EQ(store.GetInt("Coins" + std::to_string(1000 + i).substr(1), 0), 10 + i) << i;
    EXPECT_FALSE(fs::exists(journal));
    store.SetInt("Level", 2);
  }
  EXPECT_EQ(prefs_test::RunSql(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(SqlitePrefsStore(file).GetInt("Level", 0), 2);
}

TEST_F(SqlitePrefsRecoveryTest, InspectingTheSaveRecoversACopyAndLeavesTheFilesAsTheyAre) {
  const std::string fileBefore = ReadBytes(file), journalBefore = ReadBytes(journal);
  auto count = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
  const auto files = count();
  EXPECT_NO_THROW(SqlitePrefsStore::Inspect(file));
  EXPECT_EQ(count(), files);
  EXPECT_EQ(ReadBytes(file), fileBefore);
  EXPECT_EQ(ReadBytes(journal), journalBefore);
  EXPECT_EQ(prefs_test::ReadOnlyResult(file), SQLITE_READONLY_ROLLBACK);
}

}  // namespace
