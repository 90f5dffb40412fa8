// First runs of the real game killed at random moments: every later start must open, and the
// save it leaves must be sound. The moments spread over the time a short first run takes, so
// kills land before the save exists, while it is made, and between frame commits; a fixed seed
// picks them, so a failing run can be repeated.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/prefs/SqlitePrefsStore.h"
#include "tests/e2e/RunGame.h"
#include "tests/platform/prefs/PrefsFiles.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each run of a sanitizer build is several times slower, so that build kills fewer first runs over
// the same spread of moments; the plain build kills the full few hundred.
#ifdef __SANITIZE_ADDRESS__
constexpr int FirstRuns = 50;
#else
constexpr int FirstRuns = 300;
#endif
constexpr int AtOnce = 8;

TEST(KilledFirstRunTest, EveryStartAfterAKilledFirstRunOpensASoundSave) {
  const fs::path root = test::TempDir("zedfield-killed");
  // How long a short first run takes here, as many at once as the kills then start (a sanitizer
  // build is slower): the span of the kills. The second of two rounds is timed, once the program
  // is in the page cache.
  std::chrono::microseconds span{};
  for (const char* round : {"cold", "warm"}) {
    const auto started = Clock::now();
    std::vector<pid_t> timing;
    for (int i = 0; i < AtOnce; ++i)
      timing.push_back(e2e::Start({"--headless", "--frames", "60", "--data-dir", (root / round / std::to_string(i)).string()},
                                  root / "timing.txt"));
    for (pid_t pid : timing) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e2e::ReadAll(root / "timing.txt");
    }
    span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
  }

  std::mt19937 random(20261224);
  std::uniform_int_distribution<long long> moment(0, span.count());
  int killed = 0, leftLogOrJournal = 0, leftNoSave = 0, lost = 0;
  for (int first = 0; first < FirstRuns; first += AtOnce) {
    struct Child {
      pid_t pid;
      std::chrono::microseconds at;
      fs::path dataDir;
    };
    std::vector<Child> batch;
    const auto batchStart = Clock::now();
    for (int i = first; i < std::min(first + AtOnce, FirstRuns); ++i) {
      fs::path dataDir = root / std::to_string(i);
      pid_t pid = e2e::Start({"--headless", "--frames", "1000000", "--data-dir", dataDir.string()}, root / "first.txt");
      ASSERT_GT(pid, 0);
      batch.push_back({pid, std::chrono::microseconds(moment(random)), dataDir});
    }
    std::sort(batch.begin(), batch.end(), [](const Child& a, const Child& b) { return a.at < b.at; });
    for (const auto& child : batch) {
      std::this_thread::sleep_until(batchStart + child.at);
      kill(child.pid, SIGKILL);
    }
    for (const auto& child : batch) {
      int status = 0;
      ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      ++killed;
      const fs::path file = engine::SqlitePrefsStore::FileIn(child.dataDir);
      if (!fs::exists(file)) ++leftNoSave;
      if (fs::exists(file.string() + "-wal") || fs::exists(file.string() + "-journal")) ++leftLogOrJournal;
    }
    // The next start of each, a few at once as well.
    std::vector<std::pair<pid_t, fs::path>> next;
    for (const auto& child : batch)
      next.emplace_back(
          e2e::Start({"--headless", "--frames", "2", "--data-dir", child.dataDir.string()}, child.dataDir.string() + ".txt"),
          child.dataDir);
    for (const auto& [pid, dataDir] : next) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      const fs::path file = engine::SqlitePrefsStore::FileIn(dataDir);
      const bool opened = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      const bool sound = opened && fs::exists(file) && prefs_test::RunSql(file, "PRAGMA integrity_check") == "ok" &&
                         prefs_test::RunSql(file, "SELECT count(*) FROM prefs WHERE key = 'LastVersion'") == "1";
      if (!sound) {
        ++lost;
        ADD_FAILURE() << dataDir << ": " << e2e::ReadAll(dataDir.string() + ".txt");
      }
    }
  }
  std::printf(
      "kills spread over %lld ms; first runs killed: %d (no save yet: %d, a log or journal left to take in: %d); saves lost: "
      "%d\n",
      static_cast<long long>(span.count() / 1000), killed, leftNoSave, leftLogOrJournal, lost);
  EXPECT_EQ(lost, 0);
  // The moments reached both sides of the save's making.
  EXPECT_GT(leftNoSave, 0);
  EXPECT_LT(leftNoSave, killed);
  fs::remove_all(root);
}

}  // namespace
