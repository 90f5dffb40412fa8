// The device identifier: made once per data directory, then the same on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/device/Device.h"
#include "platform/device/DeviceError.h"
#include "tests/support/TestGame.h"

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
  void TearDown() override {
    fs::remove_all(first);
    fs::remove_all(second);
  }
  fs::path first = test::TempDir("device-a");
  fs::path second = test::TempDir("device-b");
};

std::string IdentifierOfARun(const fs::path& dataDir) {
  test::TestGame game({.dataDir = dataDir});
  return Device::UniqueIdentifier();
}

TEST_F(DeviceIdentifierTest, SameDataDirectoryKeepsItsIdentifierAndAnotherGetsItsOwn) {
  const std::string id = IdentifierOfARun(first);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(Slurp(first / Device::IdentifierFileName), id + "\n");
  EXPECT_EQ(IdentifierOfARun(first), id);
  const std::string other = IdentifierOfARun(second);
  EXPECT_NE(other, id);
  EXPECT_EQ(Device::UniqueIdentifierIn(second), other);
  EXPECT_EQ(Device::UniqueIdentifierIn(first), id);
}

TEST_F(DeviceIdentifierTest, MissingDataDirectoryIsCreated) {
  fs::path nested = first / "x" / "y";
  const std::string id = Device::UniqueIdentifierIn(nested);
  EXPECT_EQ(Device::UniqueIdentifierIn(nested), id);
}

TEST_F(DeviceIdentifierTest, DamagedFileIsReportedAndKept) {
  const fs::path file = first / Device::IdentifierFileName;
  const std::vector<std::string> contents = {
      "",
      "\n",
      "not an identifier",
      "0F8E2C1A-6B3D-4E5F-9A7B-1C2D3E4F5A6B\n",    // upper case
      "0f8e2c1a-6b3d-4e5f-9a7b-1c2d3e4f5a6\n",     // one digit short
      "0f8e2c1a-6b3d-4e5f-9a7b-1c2d3e4f5a6b\n\n",  // a second line
      "0f8e2c1a66b3d-4e5f-9a7b-1c2d3e4f5a6b\n",    // a dash missing
  };
  for (const auto& text : contents) {
    SCOPED_TRACE(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    try {
      Device::UniqueIdentifierIn(first);
      ADD_FAILURE() << "a damaged identifier was accepted";
    } catch (const DeviceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("the device identifier file " + file.string() + " is damaged", 0), 0u) << e.what();
    }
    EXPECT_EQ(Slurp(file), text);
  }
}

TEST_F(DeviceIdentifierTest, UnreadablePlaceAndMissingEngineAreReported) {
  fs::create_directories(first / Device::IdentifierFileName);
  EXPECT_THROW(
      {
        try {
          Device::UniqueIdentifierIn(first);
        } catch (const DeviceError& e) {
          EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
          throw;
        }
      },
      DeviceError);
  EXPECT_THROW(Device::UniqueIdentifierIn(""), DeviceError);
  EXPECT_THROW(Device::UniqueIdentifier(), DeviceError);  // no engine runs
}

}  // namespace
