// The balance report a designer reads: the CSV's exact header and lines, and a plot whose bars
// stand for the levels' minutes and deaths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/autoplay/BalanceReport.h"
#include "platform/render/PngFile.h"
#include "tests/support/TestGame.h"

namespace {

using game::BalanceReport;
using game::StageRecord;

std::vector<StageRecord> TwoLevels() {
  // Level 1 in two stages (3 minutes in all, no death), level 2 in one (6 minutes, 4 deaths).
  return {{1, 1, 60, 0, 1, 0, 2, 5, 10, 5, 10, true},
          {1, 2, 120.25, 0, 1, 1, 4, 11, 13, 11, 0, true},
          {2, 1, 360, 4, 1, 4, 20, 12, 14, 12, 25, false}};
}

TEST(BalanceReportTest, TheCsvHasTheHeaderAndOneLinePerStage) {
  EXPECT_EQ(BalanceReport::Csv(TwoLevels()),
            "level,stage,seconds,deaths,fights_won,fights_lost,friends,earned_brains,earned_coins,spent_brains,spent_coins\n"
            "1,1,60.0,0,1,0,2,5,10,5,10\n"
            "1,2,120.2,0,1,1,4,11,13,11,0\n"
            "2,1,360.0,4,1,4,20,12,14,12,25\n");
  EXPECT_EQ(BalanceReport::Csv({}), std::string(BalanceReport::CsvHeader) + "\n");
}

// Pixels of a colour family in a column, counted from the axis up.
int Height(const engine::RgbaImage& image, int x, bool red) {
  int height = 0;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* p = image.At(x, y);
    const bool blue = p[2] > 150 && p[0]<100, redPixel = p[0]> 150 && p[2] < 100;
    if (red ? redPixel : blue) ++height;
  }
  return height;
}

TEST(BalanceReportTest, ThePlotsBarsStandForEachLevelsMinutesAndDeaths) {
  const std::filesystem::path folder = test::TempDir("zedfield-balance") / "report";
  std::string error;
  ASSERT_TRUE(BalanceReport::Write(folder, TwoLevels(), error)) << error;
  ASSERT_TRUE(std::filesystem::exists(folder / "balance.csv"));
  const engine::RgbaImage image = engine::ReadPng(folder / "balance.png");
  ASSERT_EQ(image.width, BalanceReport::PlotWidth);
  ASSERT_EQ(image.height, BalanceReport::PlotHeight);

  // Two levels, each with a time bar and a death bar beside it, in level order across the plot.
  int levelOneTime = 0, levelTwoTime = 0, levelOneDeaths = 0, levelTwoDeaths = 0;
  for (int x = 0; x < image.width; ++x) {
    const bool leftHalf = x < image.width / 2;
    (leftHalf ? levelOneTime : levelTwoTime) = std::max(leftHalf ? levelOneTime : levelTwoTime, Height(image, x, false));
    (leftHalf ? levelOneDeaths : levelTwoDeaths) = std::max(leftHalf ? levelOneDeaths : levelTwoDeaths, Height(image, x, true));
  }
  // Six minutes are twice three; level 1 has no death bar (its red is only the scale's numbers).
  EXPECT_NEAR(static_cast<double>(levelTwoTime) / levelOneTime, 2.0, 0.1);
  EXPECT_GT(levelTwoDeaths, 100);
  EXPECT_LT(levelOneDeaths, 20);
  std::filesystem::remove_all(folder.parent_path());
}

TEST(BalanceReportTest, AReportThatCannotBeWrittenSaysWhere) {
  const std::filesystem::path folder = test::TempDir("zedfield-balance");
  const std::filesystem::path blocked = folder / "file";
  { std::ofstream(blocked) << "x"; }
  std::string error;
  EXPECT_FALSE(BalanceReport::Write(blocked / "report", TwoLevels(), error));
  EXPECT_NE(error.find("balance.csv"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

}  // namespace
