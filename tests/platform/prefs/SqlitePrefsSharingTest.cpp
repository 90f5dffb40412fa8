// The save while other programs use the file, and what the player is told when it cannot be
// written: a brief lock is waited for, a failed frame commit is one warning and is retried with
// nothing lost, a save goes through while another connection reads, and a save that cannot be
// written is found when the store opens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "platform/prefs/PrefsError.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsError;
using engine::PrefsStore;
using engine::SqlitePrefsStore;
using prefs_test::RunSql;

/// Another program's connection to the save.
struct OtherConnection {
  explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
  ~OtherConnection() { sqlite3_close(db); }
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3* db = nullptr;
};

class SqlitePrefsSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SqlitePrefsStore store(file);
    store.SetInt("Level", 1);
  }
  void TearDown() override {
    PrefsStore::Install(nullptr);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir = test::TempDir("prefs-sharing");
  fs::path file = dir / SqlitePrefsStore::FileName;
};

TEST_F(SqlitePrefsSharingTest, CommitWaitsForAnotherConnectionsBriefWrite) {
  SqlitePrefsStore store(file);
  OtherConnection other(file);
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  // The other connection lets go a moment after the commit has started waiting for it.
  auto release = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return other.Exec("COMMIT");
  });
  store.SetInt("Level", 2);
  EXPECT_NO_THROW(store.Commit());
  EXPECT_EQ(release.get(), SQLITE_OK);
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_EQ(RunSql(file, "SELECT value FROM prefs WHERE key = 'Level'"), "2");
}

TEST_F(SqlitePrefsSharingTest, FailedFrameCommitIsOneWarningAndTheNextFrameWritesEverything) {
  SqlitePrefsStore store(file);
  PrefsStore::Install(&store);
  engine::PrefsSystem system;
  OtherConnection other(file);
  ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  ::testing::internal::CaptureStderr();
  for (int frame = 1; frame <= 3; ++frame) {
    store.SetInt("Frame", frame);
    store.SetInt("frame" + std::to_string(frame), frame);
    EXPECT_NO_THROW(system.EndFrame());
  }
  const std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(warnings.rfind("warning: the save file " + file.string() + " failed while committing", 0), 0u) << warnings;
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  EXPECT_EQ(store.pendingWrites(), 4u);

  ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
  system.EndFrame();
  EXPECT_EQ(store.pendingWrites(), 0u);
  EXPECT_EQ(RunSql(file, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
            "Frame=3 Level=1 frame1=1 frame2=2 frame3=3");
}

TEST_F(SqlitePrefsSharingTest, SaveGoesThroughWhileAnotherConnectionReads) {
  SqlitePrefsStore store(file);
  OtherConnection reader(file);
  // The reader's transaction keeps its view of the file until it ends.
  ASSERT_EQ(reader.Exec("BEGIN; SELECT count(*) FROM prefs"), SQLITE_OK);
  store.SetInt("Level", 7);
  EXPECT_NO_THROW(store.Save());
  EXPECT_EQ(store.pendingWrites(), 0u);
  ASSERT_EQ(reader.Exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(RunSql(file, "SELECT value FROM prefs WHERE key = 'Level'"), "7");
}

// Whether a save that this process cannot write is refused when it is opened and inspected.
// Root writes any file, so the check runs in a child that gives up root first.
TEST_F(SqlitePrefsSharingTest, SaveThatCannotBeWrittenIsFoundWhenItOpens) {
  struct Case {
    const char* name;
    fs::perms file, folder;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, fs::perms::all,
       "cannot be written (Permission denied)"},
      {"read-only folder", fs::perms::all,
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec,
       "cannot be written (its folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file, c.file);
    fs::permissions(dir, c.folder);
    const std::string before = prefs_test::ReadBytes(file);
    const auto tryToOpen = [&](int reportTo) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      std::string messages;
      for (bool open : {false, true}) {
        try {
          if (open)
            SqlitePrefsStore store(file);
          else
            SqlitePrefsStore::Inspect(file);
          messages += "opened\n";
        } catch (const PrefsError& e) {
          messages += std::string(e.what()) + "\n";
        }
      }
      _exit(write(reportTo, messages.data(), messages.size()) == ssize_t(messages.size()) ? 0 : 4);
    };
    int fromChild = -1;
    const pid_t child = prefs_test::ForkWriter(tryToOpen, fromChild);
    ASSERT_GE(child, 0);
    std::string messages;
    char buffer[512];
    for (ssize_t n; (n = read(fromChild, buffer, sizeof buffer)) > 0;) messages.append(buffer, std::size_t(n));
    close(fromChild);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string expected = "the save file " + file.string() + " " + c.reason;
    std::size_t second = messages.find('\n') + 1;
    EXPECT_EQ(messages.rfind(expected, 0), 0u) << messages;
    EXPECT_EQ(messages.find(expected, second), second) << messages;
    fs::permissions(dir, fs::perms::all);
    EXPECT_EQ(prefs_test::ReadBytes(file), before);
  }
}

TEST_F(SqlitePrefsSharingTest, NewSaveIsMadeAtTheFirstCommitAndNotBefore) {
  const fs::path fresh = dir / "fresh" / SqlitePrefsStore::FileName;
  // What a first run killed while it made its file left under the scratch name.
  fs::create_directories(fresh.parent_path());
  prefs_test::WriteBytes(fresh.string() + ".creating", "half a file");
  {
    SqlitePrefsStore store(fresh);
    store.Save();
    EXPECT_FALSE(fs::exists(fresh));
    store.SetInt("Level", 3);
    store.Commit();
    EXPECT_TRUE(fs::exists(fresh));
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fresh.parent_path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{SqlitePrefsStore::FileName});
  EXPECT_EQ(RunSql(fresh, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RunSql(fresh, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(SqlitePrefsStore(fresh).GetInt("Level", 0), 3);
}

}  // namespace
