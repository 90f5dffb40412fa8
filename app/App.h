#pragma once
// Running the game from the command line's choices.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  long long frames = 0;  // 0: no limit
  double seconds = 0;    // 0: no limit
  std::filesystem::path dataDir;
  bool reset = false;
  std::optional<std::uint64_t> seed;  // none: from the clock
  std::string scene;
  std::filesystem::path screenshot;
  /// A folder for a picture of the presented frame every screenshotEvery seconds of play.
  std::filesystem::path screenshots;
  double screenshotEvery = 15;
  bool checkContent = false;
  /// The bot plays, through the touch screen.
  bool autoplay = false;
  /// With the bot: stop once this level is finished (0: no bound).
  int levels = 0;
  /// With the bot: where the balance report goes (empty: none).
  std::filesystem::path report;

  /// Whether a run bounded by frames or seconds (of game time) has reached its bound.
  bool BoundReached(long long framesRun) const;
};

/// The process exit codes (the README lists them).
enum ExitCode : int {
  Finished = 0,
  ContentProblem = 1,  // also a screenshot that was not written
  SaveProblem = 2,     // the save, the settings or the data folder cannot be used
  NoWindow = 3,
  Stuck = 4,        // the bot made no way through a stage in its time (named on stderr and in the report)
  UsageError = 64,  // the command line is wrong
};

/// Runs the game (or the content check) and returns the process exit code.
int Run(const Options& options);

/// $XDG_DATA_HOME/zedfield, else ~/.local/share/zedfield.
std::filesystem::path DefaultDataDir();

}  // namespace app
