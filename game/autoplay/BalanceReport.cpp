/*
 * Turns stage records into a CSV table and a bar chart, and saves both in one folder. Write makes
 * the folder, then stores the text from Csv and the pixels from Plot. Plot adds the stages up by
 * level, picks a round scale for each axis with NiceTop, and draws grid, labels and bars into a
 * Canvas held in memory. Everything drawn there, text included, ends in Canvas::Fill, which does
 * the clipping.
 */
#include "game/autoplay/BalanceReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/render/PngFile.h"

namespace game {

namespace {

// A 3 x 5 pixel font for the plot's numbers and its few words: each glyph is five rows of three
// bits, the top row first and the left pixel the highest bit.
const std::map<char, std::array<std::uint8_t, 5>> Glyphs = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}}, {'4', {5, 5, 7, 1, 1}},
    {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}},
    {'A', {2, 5, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}},
    {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'S', {7, 4, 7, 1, 7}}, {'T', {7, 2, 2, 2, 2}},
    {'V', {5, 5, 5, 5, 2}},
};

struct Colour {
  std::uint8_t r, g, b;
};
constexpr Colour Paper{250, 250, 247}, Ink{40, 40, 48}, Grid{222, 222, 228}, TimeBar{60, 110, 200}, DeathBar{210, 60, 50};

// Pixels with the origin at the lower-left corner, as the PNG writer takes them.
class Canvas {
 public:
  Canvas() : pixels(static_cast<size_t>(BalanceReport::PlotWidth) * BalanceReport::PlotHeight * 4, 255) {
    Fill(0, 0, BalanceReport::PlotWidth, BalanceReport::PlotHeight, Paper);
  }

  // Covers x0 up to but not including x1, and the same for y. Clamping to the plot keeps the
  // writes inside pixels, so callers may pass rectangles that reach past an edge or are empty.
  void Fill(int x0, int y0, int x1, int y1, Colour c) {
    for (int y = std::max(0, y0); y < std::min(BalanceReport::PlotHeight, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(BalanceReport::PlotWidth, x1); ++x) {
        std::uint8_t* p = &pixels[(static_cast<size_t>(y) * BalanceReport::PlotWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
      }
  }

  /// Text with its lower-left corner at x, y; each font pixel a scale x scale square.
  void Write(int x, int y, const std::string& text, Colour c, int scale = 3) {
    for (char ch : text) {
      if (auto glyph = Glyphs.find(ch); glyph != Glyphs.end())
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (glyph->second[row] & (4 >> col))
              Fill(x + col * scale, y + (4 - row) * scale, x + (col + 1) * scale, y + (5 - row) * scale, c);
      // Three font pixels of glyph and one of gap. A character without a glyph draws nothing but
      // still takes this width, which keeps TextWidth right for it.
      x += 4 * scale;
    }
  }

  // The gap after the last character is taken off again: "LEVEL" at scale 3 is 5 * 12 - 3 = 57
  // pixels wide.
  static int TextWidth(const std::string& text, int scale = 3) { return static_cast<int>(text.size()) * 4 * scale - scale; }

  std::vector<std::uint8_t> pixels;
};

// A round top for a scale: 1, 2 or 5 times a power of ten, at least value.
double NiceTop(double value) {
  // Zero has no logarithm, and Plot divides by the result, so an empty scale gets a top of 1.
  if (value <= 0) return 1;
  // For 34 the power is 10; 10 and 20 are too small, so the top becomes 50.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0})
    if (step * power >= value) return step * power;
  return 10 * power;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
  return text;
}

}  // namespace

std::string BalanceReport::Csv(const std::vector<StageRecord>& stages) {
  std::string csv = std::string(CsvHeader) + "\n";
  char line[256];
  for (const StageRecord& s : stages) {
    std::snprintf(line, sizeof line, "%d,%d,%.1f,%d,%d,%d,%d,%d,%d,%d,%d\n", s.level, s.stage, s.seconds, s.deaths, s.fightsWon,
                  s.fightsLost, s.friends, s.earnedBrains, s.earnedCoins, s.spentBrains, s.spentCoins);
    csv += line;
  }
  return csv;
}

std::vector<std::uint8_t> BalanceReport::Plot(const std::vector<StageRecord>& stages) {
  // Minutes and deaths per level, in level order.
  std::map<int, std::pair<double, int>> levels;
  for (const StageRecord& s : stages) {
    // A level's first stage creates its entry at zero; its other stages add to it.
    levels[s.level].first += s.seconds / 60;
    levels[s.level].second += s.deaths;
  }
  double mostMinutes = 0;
  int mostDeaths = 0;
  for (const auto& [level, figures] : levels) {
    mostMinutes = std::max(mostMinutes, figures.first);
    mostDeaths = std::max(mostDeaths, figures.second);
  }
  // A top of at least 5 makes each of the five tick steps a whole number of deaths: 3 deaths give
  // a top of 5, and 7 give 10 with steps of 2.
  const double minutesTop = NiceTop(mostMinutes), deathsTop = std::max(5.0, NiceTop(mostDeaths));

  Canvas canvas;
  constexpr int left = 70, right = PlotWidth - 70, bottom = 60, top = PlotHeight - 50, ticks = 5;
  for (int i = 0; i <= ticks; ++i) {
    const int y = bottom + (top - bottom) * i / ticks;
    canvas.Fill(left, y, right, y + 1, Grid);
    const std::string minutes = Number(minutesTop * i / ticks), deaths = Number(deathsTop * i / ticks);
    // Right-aligned to end 10 pixels before the axis; the 7 centres the 15-pixel-high digits on
    // the grid line.
    canvas.Write(left - 10 - Canvas::TextWidth(minutes), y - 7, minutes, TimeBar);
    canvas.Write(right + 10, y - 7, deaths, DeathBar);
  }
  canvas.Fill(left, bottom, right, bottom + 2, Ink);
  canvas.Write(left - 40, top + 20, "MIN", TimeBar);
  canvas.Write(right - 40, top + 20, "DEATHS", DeathBar);
  canvas.Write((left + right - Canvas::TextWidth("LEVEL")) / 2, 8, "LEVEL", Ink);

  // At least one slot, so that a run without stages does not divide by zero and yields an empty
  // chart.
  const int count = std::max<int>(1, static_cast<int>(levels.size()));
  // With a slot of 70 pixels each bar is 20 wide, and the pair stands 15 in from either side of
  // the slot.
  const int slot = (right - left) / count, bar = std::max(2, slot * 2 / 7);
  int index = 0;
  for (const auto& [level, figures] : levels) {
    const int x = left + slot * index++ + (slot - 2 * bar) / 2;
    const int timeHeight = static_cast<int>(std::lround((top - bottom) * figures.first / minutesTop));
    const int deathHeight = static_cast<int>(std::lround((top - bottom) * figures.second / deathsTop));
    canvas.Fill(x, bottom + 2, x + bar, bottom + 2 + timeHeight, TimeBar);
    canvas.Fill(x + bar, bottom + 2, x + 2 * bar, bottom + 2 + deathHeight, DeathBar);
    const std::string name = std::to_string(level);
    canvas.Write(x + bar - Canvas::TextWidth(name) / 2, bottom - 25, name, Ink);
  }
  // A member of a local is not moved on return by itself; without the move the whole pixel buffer
  // would be copied.
  return std::move(canvas.pixels);
}

bool BalanceReport::Write(const std::filesystem::path& folder, const std::vector<StageRecord>& stages, std::string& error) {
  std::error_code made;
  // The error code keeps this call from throwing over a file system error; a folder that could not
  // be made shows when the CSV file fails to open.
  std::filesystem::create_directories(folder, made);
  const std::filesystem::path csvFile = folder / "balance.csv", pngFile = folder / "balance.png";
  std::ofstream csv(csvFile, std::ios::binary | std::ios::trunc);
  csv << Csv(stages);
  // Closing flushes the buffered text, so the check below also catches a write that fails only at
  // the end.
  csv.close();
  if (!csv) {
    error = "cannot write " + csvFile.string();
    return false;
  }
  // The CSV file is already complete here and stays in the folder when the picture fails.
  if (!engine::WritePng(pngFile, PlotWidth, PlotHeight, Plot(stages))) {
    error = "cannot write " + pngFile.string();
    return false;
  }
  return true;
}

}  // namespace game
