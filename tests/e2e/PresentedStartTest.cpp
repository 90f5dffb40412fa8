// A presented run that cannot have a window stops with one clear message and says what to do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestGame.h"

namespace {

// Runs the built program through the shell with a video driver name that SDL does not know, then
// judges it by exit code and captured output.
TEST(PresentedStartTest, NoVideoDriverGivesOneClearMessageAndExitCode) {
  const std::filesystem::path dir = test::TempDir("zedfield-novideo");
  const std::filesystem::path log = dir / "log.txt";
  // The variable is set for this one command, and 2>&1 comes after the redirection so that both
  // streams reach the log.
  const std::string command = "SDL_VIDEODRIVER=no-such-driver '" + std::string(ZF_BINARY_DIR) +
                              "/app/zedfield' --frames 1 --data-dir '" + (dir / "data").string() + "' > '" + log.string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The text is already in memory, and a failed ASSERT below would leave the test before a later
  // cleanup.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 3) << output;
  EXPECT_NE(output.find("cannot open the game window"), std::string::npos) << output;
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
}

}  // namespace
