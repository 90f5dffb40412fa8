// A warm store's writes take nothing from the heap: keys the save held, keys reserved or written
// before, keys deleted and written again, texts within their room. The commits' SQLite work uses
// SQLite's own allocator, so the counted operator new sees only the store's own allocations.
// This program counts every operator new through the benchmarks' counter.
#include <gtest/gtest.h>

#include <string>

#include "bench/HeapCounter.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::MemoryPrefsStore;
using engine::SqlitePrefsStore;

// Keys and texts made before the counting starts, longer than a string keeps in place.
const std::string Coins = "Coins", Stage = "Stage", Record = "EnemyField", Fresh = "A key never written before";
const std::string ShortRecord = "0:1;", LongRecord = "0:1;0:2;0:3;1:0;1:1;1:2;2:0;2:1;2:2;3:0;", Text(40, 't');

TEST(PrefsHeapTest, MemoryStoreWritesOfReservedAndDeletedKeysTakeNothing) {
  MemoryPrefsStore store;
  store.SetInt(Coins, 1);
  store.SetString(Record, ShortRecord);
  store.Reserve(Record, LongRecord.size());
  store.Reserve(Fresh, Text.size());
  // A reservation changes no value.
  EXPECT_FALSE(store.HasKey(Fresh));
  EXPECT_EQ(store.GetString(Record, ""), ShortRecord);
  EXPECT_EQ(store.entries().size(), 2u);

  const long long before = bench::HeapAllocs();
  store.SetString(Record, LongRecord);
  store.DeleteKey(Record);
  store.SetString(Record, LongRecord);
  store.SetString(Fresh, Text);
  store.DeleteKey(Coins);
  store.SetInt(Coins, 2);
  EXPECT_EQ(bench::HeapAllocs() - before, 0);
  EXPECT_EQ(store.GetString(Record, ""), LongRecord);
  EXPECT_EQ(store.GetString(Fresh, ""), Text);
  EXPECT_EQ(store.GetInt(Coins, 0), 2);
}

TEST(PrefsHeapTest, SqliteStoreWritesAndCommitsOfAWarmStoreTakeNothingAndReachTheFile) {
  const fs::path dir = test::TempDir("prefs-heap");
  const fs::path file = SqlitePrefsStore::FileIn(dir);
  {
    SqlitePrefsStore store(file);
    store.SetInt(Coins, 1);
    store.SetInt(Stage, 1);
    store.SetString(Record, ShortRecord);
  }
  {
    SqlitePrefsStore store(file);
    store.Reserve(Record, LongRecord.size());
    store.Reserve(Fresh, Text.size());
    EXPECT_FALSE(store.HasKey(Fresh));
    EXPECT_EQ(store.pendingWrites(), 0u);

    const long long before = bench::HeapAllocs();
    // Keys the file held, never written since the store opened.
    store.SetInt(Coins, 2);
    store.SetString(Record, LongRecord);
    store.DeleteKey(Stage);
    store.Commit();
    // A deleted key written again, and a reserved one written for the first time.
    store.SetInt(Stage, 2);
    store.SetString(Fresh, Text);
    store.Commit();
    EXPECT_EQ(bench::HeapAllocs() - before, 0);
    EXPECT_EQ(store.transactionsCommitted(), 2);
  }
  EXPECT_EQ(prefs_test::RunSql(file, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
            "A key never written before=" + Text + " Coins=2 EnemyField=" + LongRecord + " Stage=2");
  fs::remove_all(dir);
}

}  // namespace
