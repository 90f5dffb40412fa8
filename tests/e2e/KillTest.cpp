// The short run of scripts/kill-test: the bot's game killed at ten random moments on one data
// folder, each kill after a freeze in which the committed save is read and the folder copied.
// After every kill the save is sound and reads as it did frozen, the copy opens as a fresh start,
// level and stage never go back, and the game, left alone at the end, plays its level through.
// A fixed seed picks the moments, so a failing run can be repeated with the script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(KillTest, KillsAtRandomMomentsLoseNothingCommitted) {
  const fs::path script = fs::path(ZF_TEST_FIXTURES).parent_path().parent_path() / "scripts" / "kill-test";
  const std::string command = "BUILD='" + std::string(ZF_BINARY_DIR) + "' SEED=7 MAX_DELAY=1 '" + script.string() + "' 10 1 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("10 runs,"), std::string::npos) << output;
  EXPECT_NE(output.find("; 0 failures"), std::string::npos) << output;
}

}  // namespace
