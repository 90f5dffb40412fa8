// A process killed in the middle of play keeps every frame it committed, and its file stays sound.
//
// The child writes and commits frame after frame and reports each finished commit through a pipe;
// the parent kills it with SIGKILL once enough commits were reported, while it is still writing.
// No sleeps: the pipe orders the two processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using engine::SqlitePrefsStore;

[[noreturn]] void WriteFramesForever(const fs::path& file, int reportTo) {
  try {
    SqlitePrefsStore store(file);
    for (std::int32_t frame = 1;; ++frame) {
      store.SetInt("Frame", frame);
      store.SetInt("frame" + std::to_string(frame), frame);
      store.SetString("Record", "frame " + std::to_string(frame));
      if (frame > 1) store.DeleteKey("frame" + std::to_string(frame - 1) + "-next");
      store.SetInt("frame" + std::to_string(frame) + "-next", frame + 1);
      store.Commit();
      if (write(reportTo, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
  } catch (...) {
    _exit(2);
  }
}

TEST(SqlitePrefsKillTest, KilledWriterKeepsEveryCommittedFrame) {
  fs::path dir = test::TempDir("prefs-kill");
  fs::path file = dir / SqlitePrefsStore::FileName;
  int fromChild = -1;
  const pid_t child = prefs_test::ForkWriter([&](int reportTo) { WriteFramesForever(file, reportTo); }, fromChild);
  ASSERT_GE(child, 0);

  std::int32_t reported = 0;
  while (reported < 300) {
    std::int32_t frame = 0;
    ASSERT_EQ(read(fromChild, &frame, sizeof frame), ssize_t(sizeof frame)) << "the writer stopped early";
    ASSERT_EQ(frame, reported + 1);
    reported = frame;
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(fromChild);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

  // The killed writer left its log behind; opening must take it in, not discard it.
  EXPECT_TRUE(fs::exists(file.string() + "-wal"));
  {
    SqlitePrefsStore store(file);
    // The writer may have committed a few frames after the last one it reported, never fewer.
    const std::int32_t last = store.GetInt("Frame", 0);
    ASSERT_GE(last, reported);
    EXPECT_EQ(store.GetString("Record", ""), "frame " + std::to_string(last));
    for (std::int32_t frame = 1; frame <= last; ++frame) {
      EXPECT_EQ(store.GetInt("frame" + std::to_string(frame), 0), frame) << frame;
      EXPECT_EQ(store.HasKey("frame" + std::to_string(frame) + "-next"), frame == last) << frame;
    }
    EXPECT_FALSE(store.HasKey("frame" + std::to_string(last + 1)));
  }
  EXPECT_EQ(prefs_test::RunSql(file, "PRAGMA integrity_check"), "ok");
  fs::remove_all(dir);
}

}  // namespace
