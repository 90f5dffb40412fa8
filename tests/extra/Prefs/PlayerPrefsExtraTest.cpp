// The game's access layer over each preference store: defaults, AddInt, deletion and kinds.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "extra/Prefs/PlayerPrefsExtra.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;
using Extra::Prefs::PlayerPrefsExtra;

// Runs the same preference tests over a store in memory and one in an SQLite file, with this
// struct describing each kind. The fixture opens the store and installs it as the current one,
// which PlayerPrefsExtra then reads and writes. NextRun stands for a restart of the game: it
// closes and reopens a store that keeps its data, so most checks are made both before and after
// it.
struct StoreKind {
  const char* name;
  /// Opens the store for a folder; called again to reopen after the previous one closed.
  std::function<std::unique_ptr<PrefsStore>(const fs::path&)> open;
  bool keepsAcrossReopen;
};

class PlayerPrefsExtraTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    store = GetParam().open(dir);
    PrefsStore::Install(store.get());
  }
  void TearDown() override {
    // The store is installed by raw pointer while the fixture owns it, so it is uninstalled before
    // it is destroyed.
    PrefsStore::Install(nullptr);
    store.reset();
    fs::remove_all(dir);
  }
  /// Closes and reopens the store, as a new run would (the in-memory store stays as it is).
  void NextRun() {
    // A new memory store would start empty and fail every check that follows, so this kind skips
    // the restart.
    if (!GetParam().keepsAcrossReopen) return;
    PrefsStore::Install(nullptr);
    // Destroyed before the next open; assigning directly would open the second store while the
    // first still held the file.
    store.reset();
    store = GetParam().open(dir);
    PrefsStore::Install(store.get());
  }
  fs::path dir = test::TempDir("prefs-extra");
  std::unique_ptr<PrefsStore> store;
};

TEST_P(PlayerPrefsExtraTest, AddIntCountsFromTheDefaultOnlyWhenTheKeyIsAbsent) {
  struct Case {
    const char* key;
    std::function<void()> before;
    int value, defaultValue, expected;
  };
  // Coins holds 10, so adding 5 gives 15 and the default 100 plays no part. Rank holds 0, which
  // counts as present: the result is 3, not 1000003. Text holds a string, which an int read does
  // not see, so the default applies: 7 + 1 = 8. Wrap goes past INT_MAX and comes out at INT_MIN.
  const std::vector<Case> cases = {
      {"Attempt", [] {}, 1, 1, 2},
      {"Brains", [] {}, -1, 0, -1},
      {"Coins", [] { PlayerPrefsExtra::SetInt("Coins", 10); }, 5, 100, 15},
      {"Rank", [] { PlayerPrefsExtra::SetInt("Rank", 0); }, 3, 1000000, 3},
      {"Wrap", [] { PlayerPrefsExtra::SetInt("Wrap", INT_MAX); }, 1, 0, INT_MIN},
      {"Text", [] { PlayerPrefsExtra::SetString("Text", "12"); }, 1, 7, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    c.before();
    PlayerPrefsExtra::AddInt(c.key, c.value, c.defaultValue);
    // No case expects -99, so a key that was not written cannot pass by accident.
    EXPECT_EQ(PlayerPrefsExtra::GetInt(c.key, -99), c.expected);
    NextRun();
    EXPECT_EQ(PlayerPrefsExtra::GetInt(c.key, -99), c.expected);
  }
}

TEST_P(PlayerPrefsExtraTest, FirstGameStartReadsAttemptOneAndLeavesTwo) {
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Attempt", 1), 1);
  PlayerPrefsExtra::AddInt("Attempt", 1, 1);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Attempt", 1), 2);
  NextRun();
  // The stored 2 is used now and the default 1 is not: 2 + 1 = 3.
  PlayerPrefsExtra::AddInt("Attempt", 1, 1);
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Attempt", 1), 3);
}

TEST_P(PlayerPrefsExtraTest, DeleteReturnsEveryReaderToItsDefault) {
  PlayerPrefsExtra::SetInt("Level", 5);
  PlayerPrefsExtra::SetString("EnemyField", "0:1,2");
  PlayerPrefsExtra::SetInt("Coins", 3);
  PlayerPrefsExtra::DeleteKey("Level");
  PlayerPrefsExtra::DeleteKey("EnemyField");
  // Deleting a key that was never written must neither fail nor create it.
  PlayerPrefsExtra::DeleteKey("NeverWritten");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "same run" : "next run");
    EXPECT_FALSE(PlayerPrefsExtra::HasKey("Level"));
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Level", 1), 1);
    EXPECT_EQ(PlayerPrefsExtra::GetString("EnemyField", ""), "");
    EXPECT_FALSE(PlayerPrefsExtra::HasKey("NeverWritten"));
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Coins", 0), 3);
    NextRun();
  }
}

TEST_P(PlayerPrefsExtraTest, AReadOfTheOtherKindGetsTheDefault) {
  PlayerPrefsExtra::SetString("LastVersion", "3");
  PlayerPrefsExtra::SetInt("Vibro", 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "same run" : "next run");
    // The text "3" would convert to a number, yet the read must return the default 1.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("LastVersion", 1), 1);
    EXPECT_EQ(PlayerPrefsExtra::GetString("LastVersion", ""), "3");
    EXPECT_EQ(PlayerPrefsExtra::GetString("Vibro", "none"), "none");
    // The stored 0 differs from the default 1, so the two outcomes can be told apart.
    EXPECT_EQ(PlayerPrefsExtra::GetInt("Vibro", 1), 0);
    EXPECT_TRUE(PlayerPrefsExtra::HasKey("LastVersion"));
    EXPECT_TRUE(PlayerPrefsExtra::HasKey("Vibro"));
    NextRun();
  }
}

TEST_P(PlayerPrefsExtraTest, AWriteIsSeenByTheNextReadAnywhereBeforeAnyCommit) {
  PlayerPrefsExtra::SetInt("Sound", 0);
  // Writes through one route are read through the other, in both directions, so neither side may
  // keep a copy of its own that goes stale.
  EXPECT_EQ(PrefsStore::Current().GetInt("Sound", 1), 0);
  PrefsStore::Current().SetString("Name", "zed");
  EXPECT_EQ(PlayerPrefsExtra::GetString("Name", ""), "zed");
  PlayerPrefsExtra::SetString("Name", "field");
  EXPECT_EQ(PrefsStore::Current().GetString("Name", ""), "field");
  PlayerPrefsExtra::Save();
  NextRun();
  EXPECT_EQ(PlayerPrefsExtra::GetInt("Sound", 1), 0);
  EXPECT_EQ(PlayerPrefsExtra::GetString("Name", ""), "field");
}

// The last argument names each variant after its store, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(
    Stores, PlayerPrefsExtraTest,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) { return std::make_unique<engine::MemoryPrefsStore>(); }, false},
                      StoreKind{"Sqlite",
                                [](const fs::path& dir) {
                                  return std::make_unique<engine::SqlitePrefsStore>(engine::SqlitePrefsStore::FileIn(dir));
                                },
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
