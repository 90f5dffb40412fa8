#pragma once
// The balance report of a bot run: one CSV row per stage and a plot of time and deaths per level
// that a designer reads at a glance (blue bars: minutes of play, left scale; red bars: deaths,
// right scale; the level under each pair).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/autoplay/BalanceLog.h"

namespace game {

class BalanceReport {
 public:
  static constexpr const char* CsvHeader =
      "level,stage,seconds,deaths,fights_won,fights_lost,friends,earned_brains,earned_coins,spent_brains,spent_coins";

  /// The CSV text: the header, then one line per stage.
  static std::string Csv(const std::vector<StageRecord>& stages);
  /// The plot as RGBA8 pixels, bottom row first, PlotWidth x PlotHeight.
  static std::vector<std::uint8_t> Plot(const std::vector<StageRecord>& stages);
  /// Writes balance.csv and balance.png into folder (made when missing); false with a reason in
  /// error when either cannot be written.
  static bool Write(const std::filesystem::path& folder, const std::vector<StageRecord>& stages, std::string& error);

  static constexpr int PlotWidth = 800;
  static constexpr int PlotHeight = 420;
};

}  // namespace game
