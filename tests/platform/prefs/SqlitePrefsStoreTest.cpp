// The SQLite store: what survives a reopen, how writes become transactions, and what Save makes durable.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using engine::SqlitePrefsStore;

// Checks the store from two sides: through its own getters and counters, and through SQL that
// prefs_test::RunSql runs on the database file. Setters and DeleteKey queue changes, Commit turns
// the queue into at most one transaction, and Save also moves what the log holds into the main
// file. Where a test must read from disk rather than from the store's memory, it ends the first
// store's scope and opens a second store on the same path. The fixture supplies the folder and
// path, and TearDown deletes the folder with whatever the test left in it.
class SqlitePrefsStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir = test::TempDir("prefs-store");
  // Members are initialised in declaration order, so dir has to stay above file.
  fs::path file = SqlitePrefsStore::FileIn(dir);
};

TEST_F(SqlitePrefsStoreTest, ValuesSurviveReopenWithTheirKind) {
  {
    // The inner scope closes this store before the second one opens the path, so the values below
    // come from the file.
    SqlitePrefsStore store(file);
    store.SetInt("Level", 7);
    store.SetInt("level", -3);  // keys are case-sensitive
    store.SetInt("Min", INT_MIN);
    store.SetInt("Max", INT_MAX);
    store.SetString("Number", "5");  // a text that looks like a number stays a text
    store.SetString("Empty", "");
    store.SetString("Words", "h\xc3\xa9llo\nworld");
    // The explicit length of 3 keeps the zero byte; built from the bare literal, the string would
    // end after "a".
    store.SetString("Nul", std::string("a\0b", 3));
    store.Commit();
  }
  SqlitePrefsStore store(file);
  EXPECT_EQ(store.GetInt("Level", 0), 7);
  EXPECT_EQ(store.GetInt("level", 0), -3);
  EXPECT_EQ(store.GetInt("Min", 0), INT_MIN);
  EXPECT_EQ(store.GetInt("Max", 0), INT_MAX);
  EXPECT_EQ(store.GetString("Number", "none"), "5");
  // Reading a key as the other kind yields the caller's fallback, not a conversion: "Number" holds
  // the text "5", yet GetInt gives -1.
  EXPECT_EQ(store.GetInt("Number", -1), -1);
  EXPECT_EQ(store.GetString("Level", "none"), "none");
  EXPECT_TRUE(store.HasKey("Empty"));
  EXPECT_EQ(store.GetString("Empty", "none"), "");
  EXPECT_EQ(store.GetString("Words", ""), "h\xc3\xa9llo\nworld");
  EXPECT_EQ(store.GetString("Nul", ""), std::string("a\0b", 3));
  // Both "Level" and "level" exist at this point, so a lookup that ignored case would find one of
  // them.
  EXPECT_FALSE(store.HasKey("LEVEL"));
}

TEST_F(SqlitePrefsStoreTest, LastChangeOfAFrameWinsAfterReopen) {
  struct Case {
    const char* name;
    std::function<void(PrefsStore&)> frame;
    bool present;
    // The getter of the other kind returns its fallback, so a row that ends as text expects 0
    // here, and one that ends as an integer expects an empty text.
    std::int32_t number;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"set then delete",
       [](PrefsStore& s) {
         s.SetInt("K", 4);
         s.DeleteKey("K");
       },
       false, 0, ""},
      {"delete then set",
       [](PrefsStore& s) {
         s.DeleteKey("K");
         s.SetInt("K", 9);
       },
       true, 9, ""},
      {"int then text",
       [](PrefsStore& s) {
         s.SetInt("K", 3);
         s.SetString("K", "three");
       },
       true, 0, "three"},
      {"text then int",
       [](PrefsStore& s) {
         s.SetString("K", "x");
         s.SetInt("K", 12);
       },
       true, 12, ""},
      {"overwrite",
       [](PrefsStore& s) {
         s.SetInt("K", 2);
         s.SetInt("K", 5);
       },
       true, 5, ""},
      {"long text, delete, shorter text",
       [](PrefsStore& s) {
         // The first text has 28 characters and the last has 4, so any tail left over from the
         // longer one would show in the comparison.
         s.SetString("K", "0:1;0:2;0:3;1:0;1:1;1:2;2:0;");
         s.DeleteKey("K");
         s.SetString("K", "0:1;");
       },
       true, 0, "0:1;"},
      {"text, delete, int",
       [](PrefsStore& s) {
         s.SetString("K", "x");
         s.DeleteKey("K");
         s.SetInt("K", 7);
       },
       true, 7, ""},
      {"delete, then the committed value again",
       [](PrefsStore& s) {
         // The value set next equals the committed 1. Were it dropped as a repeat of what the file
         // holds, the queued delete would go through alone and K would be lost.
         s.DeleteKey("K");
         s.SetInt("K", 1);
       },
       true, 1, ""},
      {"text, delete",
       [](PrefsStore& s) {
         s.SetString("K", "x");
         s.DeleteKey("K");
       },
       false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the K left by the previous row would still be in the file when the next row
    // starts.
    SqlitePrefsStore::RemoveFiles(file);
    {
      SqlitePrefsStore store(file);
      store.SetInt("K", 1);  // committed before the frame under test
      store.Commit();
      c.frame(store);
      store.Commit();
    }
    SqlitePrefsStore store(file);
    EXPECT_EQ(store.HasKey("K"), c.present);
    EXPECT_EQ(store.GetInt("K", 0), c.number);
    EXPECT_EQ(store.GetString("K", ""), c.text);
  }
}

TEST_F(SqlitePrefsStoreTest, DestructorCommitsWhatIsPending) {
  {
    SqlitePrefsStore store(file);
    store.SetInt("Coins", 40);
    store.SetString("LastVersion", "1.2");
    // Two writes still pending show that nothing has reached the file yet, so the values read
    // below can only come from the destructor's commit.
    EXPECT_EQ(store.pendingWrites(), 2u);
  }
  SqlitePrefsStore store(file);
  EXPECT_EQ(store.GetInt("Coins", 0), 40);
  EXPECT_EQ(store.GetString("LastVersion", ""), "1.2");
}

TEST_F(SqlitePrefsStoreTest, CommitWritesTheWholeQueueInOneTransaction) {
  SqlitePrefsStore store(file);
  for (int i = 0; i < 50; ++i) store.SetInt("k" + std::to_string(i), i);
  store.DeleteKey("k3");
  store.Commit();
  // The file did not exist before this commit, so creating it must not count as a transaction of
  // its own.
  EXPECT_EQ(store.transactionsCommitted(), 1);
  EXPECT_EQ(store.pendingWrites(), 0u);
  // Fifty keys are set and k3 is deleted before the commit, which leaves 49 rows.
  EXPECT_EQ(prefs_test::RunSql(file, "SELECT count(*) FROM prefs"), "49");
}

TEST_F(SqlitePrefsStoreTest, AKeyWrittenAgainAfterEachCommitIsQueuedAloneAndTheFileFollowsIt) {
  SqlitePrefsStore store(file);
  store.SetInt("Coins", 1);
  store.SetString("EnemyField", "0:1;");
  store.Commit();
  // Longer and shorter texts than the one before, as a kill record goes.
  for (const std::string record : {"0:1;0:2;", "0:1;0:2;0:3;1:0;1:1;1:2;2:0;", "0:1;"}) {
    SCOPED_TRACE(record);
    store.SetString("EnemyField", record);
    // Only the rewritten key is queued: Coins and the earlier records, already committed, must not
    // be written again.
    EXPECT_EQ(store.pendingWrites(), 1u);
    store.Commit();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(prefs_test::RunSql(file, "SELECT value FROM prefs WHERE key = 'EnemyField'"), record);
  }
  EXPECT_EQ(prefs_test::RunSql(file, "SELECT value FROM prefs WHERE key = 'Coins'"), "1");
  // One commit for the two starting values and one for each of the three records.
  EXPECT_EQ(store.transactionsCommitted(), 4);
}

TEST_F(SqlitePrefsStoreTest, ARecordDeletedAtAStagesEndLeavesTheFileAndComesBackWithTheNextStagesText) {
  SqlitePrefsStore store(file);
  for (const std::string record : {"0:1;0:2;0:3;1:0;1:1;", "2:0;", "0:0;1:0;"}) {
    SCOPED_TRACE(record);
    // From the second round on, the key has no row in the file, so this write has to insert one
    // rather than update it.
    store.SetString("EnemyField", record);
    store.Commit();
    EXPECT_EQ(prefs_test::RunSql(file, "SELECT value FROM prefs WHERE key = 'EnemyField'"), record);
    store.DeleteKey("EnemyField");
    store.Commit();
    EXPECT_EQ(prefs_test::RunSql(file, "SELECT count(*) FROM prefs WHERE key = 'EnemyField'"), "0");
    // The SQL above looks at the file; this looks at the store's own view, and the two must agree.
    EXPECT_FALSE(store.HasKey("EnemyField"));
  }
}

TEST_F(SqlitePrefsStoreTest, WritesThatChangeNothingMakeNoTransaction) {
  SqlitePrefsStore store(file);
  store.SetInt("Sound", 1);
  store.SetString("Name", "a");
  store.Commit();
  ASSERT_EQ(store.transactionsCommitted(), 1);
  const std::vector<std::pair<const char*, std::function<void()>>> idle = {
      {"nothing", [] {}},
      {"same integer", [&] { store.SetInt("Sound", 1); }},
      {"same text", [&] { store.SetString("Name", "a"); }},
      {"absent key deleted", [&] { store.DeleteKey("Missing"); }},
  };
  // The rows share one store and its running count, so a single needless transaction would fail
  // its own row and those after it.
  for (const auto& [name, writes] : idle) {
    SCOPED_TRACE(name);
    writes();
    store.Commit();
    EXPECT_EQ(store.transactionsCommitted(), 1);
  }
  // The same text under an integer key is a change of kind, not a repeat.
  store.SetString("Sound", "1");
  store.Commit();
  EXPECT_EQ(store.transactionsCommitted(), 2);
}

// Writes a chosen number of keys in each Update, using the frame index as the value. A key written
// in a later frame therefore gets a new value, which matters because a repeated value would make
// no transaction. Frames past the end of the list write nothing.
class FrameWriter : public engine::Component {
 public:
  std::vector<int> writesPerFrame;
  void Update() override {
    if (frame < writesPerFrame.size())
      for (int i = 0; i < writesPerFrame[frame]; ++i) PrefsStore::Current().SetInt("w" + std::to_string(i), int(frame));
    ++frame;
  }

 private:
  std::size_t frame = 0;
};

TEST_F(SqlitePrefsStoreTest, EngineCommitsOnceForEachFrameThatWrote) {
  SqlitePrefsStore store(file);
  test::TestGame game;
  PrefsStore::Install(&store);
  auto& writer = game.scene().CreateObject("writer").AddComponent<FrameWriter>();
  writer.writesPerFrame = {3, 0, 10, 1, 0, 0};
  std::vector<long long> after;
  for (int i = 0; i < 6; ++i) {
    game.Step();
    after.push_back(store.transactionsCommitted());
    EXPECT_EQ(store.pendingWrites(), 0u);
  }
  // The counter is cumulative. Frames writing 3, 0, 10, 1, 0 and 0 keys add 1, 0, 1, 1, 0 and 0,
  // however many keys a frame wrote.
  EXPECT_EQ(after, (std::vector<long long>{1, 1, 2, 3, 3, 3}));
}

TEST_F(SqlitePrefsStoreTest, SaveMovesEveryCommittedValueIntoTheFileItself) {
  // After Save the main file alone holds the values, synced: a copy without the log still has them.
  // A plain Commit leaves them in the log only.
  fs::path copy = dir / "copy.sqlite";
  auto valueInCopy = [&] {
    // The copy is taken three times, and copy_file reports an error on an existing target unless
    // told to overwrite it.
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    // The coalesce turns a missing row into the word 'absent', so the query has a value to compare
    // in either case.
    return prefs_test::RunSql(copy, "SELECT coalesce((SELECT value FROM prefs WHERE key = 'Level'), 'absent')");
  };
  SqlitePrefsStore store(file);
  store.SetInt("Sound", 1);
  // Creates the file before Level is written. A first commit goes straight into the new file, so
  // without this step Level would already be in the copy where "absent" is expected.
  store.Save();
  store.SetInt("Level", 2);
  store.Commit();
  EXPECT_EQ(valueInCopy(), "absent");
  store.Save();
  EXPECT_EQ(valueInCopy(), "2");
  store.SetInt("Level", 3);  // pending writes are committed by Save too
  store.Save();
  EXPECT_EQ(valueInCopy(), "3");
  EXPECT_EQ(store.pendingWrites(), 0u);
}

TEST_F(SqlitePrefsStoreTest, FirstCommitPutsItsValuesIntoTheNewFileItself) {
  // The new file alone holds the first commit, so a copy of it without the log, as a power loss
  // right after the commit would leave it, already reads every value.
  fs::path copy = dir / "copy.sqlite";
  SqlitePrefsStore store(file);
  store.SetInt("Level", 2);
  // Both kinds of quote would break a statement that pasted the text in unescaped.
  store.SetString("Name", "it's \"quoted\"");
  store.SetInt("Gone", 7);
  // Gone is set and deleted within the same queue, and NeverSet has no row to delete; neither may
  // appear in the file or stop the commit.
  store.DeleteKey("Gone");
  store.DeleteKey("NeverSet");
  store.Commit();
  EXPECT_EQ(store.transactionsCommitted(), 1);
  fs::copy_file(file, copy);
  EXPECT_EQ(prefs_test::RunSql(copy, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(prefs_test::RunSql(copy, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
            "Level=2 Name=it's \"quoted\"");
  // WAL mode is recorded in the database file itself, so the copy reports it without its log.
  EXPECT_EQ(prefs_test::RunSql(copy, "PRAGMA journal_mode"), "wal");
  // Later commits go on as before, into the log.
  store.SetInt("Level", 3);
  store.DeleteKey("Name");
  store.Commit();
  EXPECT_EQ(store.transactionsCommitted(), 2);
  // This reads the original path, where the log lies beside the file, so the second commit is
  // visible. One row is left, hence no ordering.
  EXPECT_EQ(prefs_test::RunSql(file, "SELECT group_concat(key || '=' || value, ' ') FROM prefs"), "Level=3");
}

TEST_F(SqlitePrefsStoreTest, MissingFolderAndFileAreCreatedAndRemoveFilesStartsFresh) {
  // Neither a nor b exists yet, so the store has to make both levels.
  fs::path nested = dir / "a" / "b" / SqlitePrefsStore::FileName;
  {
    SqlitePrefsStore store(nested);
    store.SetInt("Level", 4);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(SqlitePrefsStore(nested).GetInt("Level", 1), 4);
  SqlitePrefsStore::RemoveFiles(nested);
  for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(nested.string() + suffix)) << suffix;
  // The fallback 1 differs from the stored 4, so a leftover value could not pass for a fresh
  // start.
  EXPECT_EQ(SqlitePrefsStore(nested).GetInt("Level", 1), 1);
}

}  // namespace
