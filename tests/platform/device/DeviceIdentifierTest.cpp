// The device identifier: made once per data directory, then the same on every run.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include "platform/device/Device.h"
#include "platform/device/DeviceError.h"
#include "tests/support/TestGame.h"

// What this program synced, by path, oldest first: every fsync goes through here.
std::vector<std::string>& Synced() {
  // Built on first use, so it is ready however early a sync comes. Callers get a reference and can
  // clear the list.
  static std::vector<std::string> synced;
  return synced;
}

// With C linkage and the C library's own signature, this definition in the program takes the place
// of the library's fsync.
extern "C" int fsync(int fd) {
  char target[4096];
  // The link under /proc/self/fd names the path the descriptor has at this moment, so a file
  // synced before a rename is listed under its earlier name. readlink adds no terminating zero,
  // hence the explicit length; if it fails, the sync goes unlisted but still happens.
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
  if (length > 0) Synced().emplace_back(target, static_cast<size_t>(length));
  // Goes straight to the kernel, since calling fsync here would call this function again without
  // end.
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;
using engine::Device;
using engine::DeviceError;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DeviceIdentifierTest : public ::testing::Test {
 protected:
  // Runs after a failed test too; remove_all does not mind a directory that is not there.
  void TearDown() override {
    fs::remove_all(first);
    fs::remove_all(second);
  }
  fs::path first = test::TempDir("device-a");
  fs::path second = test::TempDir("device-b");
};

bool IsIdentifier(const std::string& text) {
  // regex_match must cover the whole text, so a trailing newline fails. The third group starts
  // with 4, the fourth with 8, 9, a or b, and letters are lower case.
  return std::regex_match(text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
}

// Stands for one run of the program: the engine lives only inside this call, and the identifier is
// asked for while it does.
std::string IdentifierOfARun(const fs::path& dataDir) {
  test::TestGame game({.dataDir = dataDir});
  return Device::UniqueIdentifier();
}

TEST_F(DeviceIdentifierTest, SameDataDirectoryKeepsItsIdentifierAndAnotherGetsItsOwn) {
  const std::string id = IdentifierOfARun(first);
  EXPECT_TRUE(IsIdentifier(id)) << id;
  EXPECT_EQ(Slurp(first / Device::IdentifierFileName), id + "\n");
  EXPECT_EQ(IdentifierOfARun(first), id);
  const std::string other = IdentifierOfARun(second);
  EXPECT_NE(other, id);
  EXPECT_EQ(Device::UniqueIdentifierIn(second), other);
  EXPECT_EQ(Device::UniqueIdentifierIn(first), id);
}

TEST_F(DeviceIdentifierTest, NewIdentifierIsSyncedAndThenTheFolderThatHoldsItsName) {
  fs::create_directories(first);
  // The links under /proc give resolved paths, so the expected one is resolved too. canonical
  // needs an existing path, hence the directory is made first.
  const std::string folder = fs::canonical(first).string();
  Synced().clear();
  Device::UniqueIdentifierIn(first);
  // The order matters: the contents are synced under the partial name first, the folder entry
  // after, so a crash cannot leave the final name on unsynced contents.
  EXPECT_EQ(Synced(), (std::vector<std::string>{folder + "/" + Device::IdentifierFileName + ".partial", folder}));
  // A kept identifier writes nothing.
  Synced().clear();
  Device::UniqueIdentifierIn(first);
  EXPECT_EQ(Synced(), std::vector<std::string>{});
}

TEST_F(DeviceIdentifierTest, MissingDataDirectoryIsCreated) {
  fs::path nested = first / "x" / "y";
  const std::string id = Device::UniqueIdentifierIn(nested);
  EXPECT_EQ(Device::UniqueIdentifierIn(nested), id);
}

TEST_F(DeviceIdentifierTest, FileThatCannotGiveAnIdentifierIsOneWarningAndLeftAsItIs) {
  // Each case makes a data directory whose identifier file cannot be read, is damaged, or cannot
  // be written; the run goes on with an identifier of its own.
  struct Case {
    const char* name;
    std::function<void(const fs::path& dataDir)> make;
    const char* problem;
  };
  auto text = [](const std::string& contents) {
    // Captures the contents by copy, because the parameter is gone by the time the case is run.
    return [contents](const fs::path& dataDir) {
      fs::create_directories(dataDir);
      std::ofstream(dataDir / Device::IdentifierFileName, std::ios::binary) << contents;
    };
  };
  // Near misses matter here: "one digit short" has 11 digits in its last group, "a second line"
  // has one newline too many, and "a dash missing" puts a 6 in place of the dash, so its length is
  // still right.
  const std::vector<Case> cases = {
      {"empty", text(""), "is damaged"},
      {"empty line", text("\n"), "is damaged"},
      {"not an identifier", text("not an identifier"), "is damaged"},
      {"upper case", text("0F8E2C1A-6B3D-4E5F-9A7B-1C2D3E4F5A6B\n"), "is damaged"},
      {"one digit short", text("0f8e2c1a-6b3d-4e5f-9a7b-1c2d3e4f5a6\n"), "is damaged"},
      {"a second line", text("0f8e2c1a-6b3d-4e5f-9a7b-1c2d3e4f5a6b\n\n"), "is damaged"},
      {"a dash missing", text("0f8e2c1a66b3d-4e5f-9a7b-1c2d3e4f5a6b\n"), "is damaged"},
      {"a folder", [](const fs::path& dataDir) { fs::create_directories(dataDir / Device::IdentifierFileName); },
       "cannot be read (it is not a regular file)"},
      {"data directory is a file", [](const fs::path& dataDir) { std::ofstream(dataDir) << "a file"; }, "could not be created"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dataDir = first / c.name;
    c.make(dataDir);
    const fs::path file = dataDir / Device::IdentifierFileName;
    // False for the last two cases, where there are no contents to compare afterwards.
    const bool isFile = fs::is_regular_file(file);
    const std::string before = isFile ? Slurp(file) : "";
    ::testing::internal::CaptureStderr();
    const std::string id = Device::UniqueIdentifierIn(dataDir);
    // Nothing usable is on disk, yet the second call must give the same identifier, so it has to
    // be remembered within the process.
    const std::string again = Device::UniqueIdentifierIn(dataDir);
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsIdentifier(id)) << id;
    EXPECT_EQ(again, id);
    // rfind from position 0 can match only at the start, so this asks whether the output begins
    // with the warning.
    EXPECT_EQ(warnings.rfind("warning: the device identifier file " + file.string() + " " + c.problem, 0), 0u) << warnings;
    // The capture spans both calls, so one newline means the second call did not warn again.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    if (isFile) {
      EXPECT_EQ(Slurp(file), before);
    }
  }
}

TEST_F(DeviceIdentifierTest, RunGoesOnWhenTheFileIsDamagedAndMissingDataDirectoryIsReported) {
  std::ofstream(first / Device::IdentifierFileName) << "damaged";
  ::testing::internal::CaptureStderr();
  const std::string id = IdentifierOfARun(first);
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(IsIdentifier(id)) << id;
  EXPECT_EQ(Slurp(first / Device::IdentifierFileName), "damaged");
  // Having no directory at all is an error for the caller, unlike a damaged file, which only
  // warns.
  EXPECT_THROW(Device::UniqueIdentifierIn(""), DeviceError);
  EXPECT_THROW(Device::UniqueIdentifier(), DeviceError);  // no engine runs
}

}  // namespace
