// The zedfield executable: command line, save, engine start-up and the frame loop.
//
// Numbers on the command line are read here rather than by the parser's own checks, so that a
// wrong one gets a short message in the game's words (never a range of limits) and the usage
// error exit code.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/App.h"

namespace {

/// A whole number of at least min that Number can hold, from text; empty when it is not one.
template <typename Number>
std::optional<Number> WholeNumber(const std::string& text, Number min) {
  Number value{};
  // from_chars takes no leading space or plus sign, and no minus for an unsigned Number, so "-1"
  // as a seed fails here, not at the min test. Too large a value comes back as an error instead of
  // wrapping, and the end test refuses "12x", where parsing stops at the x.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min) return std::nullopt;
  return value;
}

// A finite number above zero, fractions and exponents included ("1.5", "1e3"); empty for anything
// else.
std::optional<double> Seconds(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod leaves end at the terminator for an empty text too, so that case needs its own test. It
  // also reads "inf" and "nan" and turns an overflow into infinity, which isfinite refuses.
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Hands the exit code back rather than exiting, so each check in main can leave with one return.
int Usage(const std::string& message) {
  std::fprintf(stderr, "zedfield: %s\nRun zedfield --help for the options.\n", message.c_str());
  return app::UsageError;
}

}  // namespace

// Works in three steps: parse, turn the number texts into options, then check which options go
// together. The first fault found ends the program before app::Run, so a wrong command line never
// touches the data folder.
int main(int argc, char** argv) {
  CLI::App cli{"Zedfield: steer a survivor, build a base, send your fighters against the zombies."};
  app::Options options;
  // Kept as text until after the parse; one that stays empty leaves the default in options alone.
  std::string frames, seconds, seed, levels, every;
  cli.add_flag("--headless", options.headless, "Run without window and sound, on a fixed simulated clock");
  cli.add_option("--frames", frames, "Stop after this many frames (a whole number, 1 or more)");
  cli.add_option("--seconds", seconds, "Stop after this many seconds of game time (more than 0)");
  cli.add_option("--data-dir", options.dataDir, "Where the save, the settings and the event log live");
  cli.add_flag("--reset", options.reset, "Start from a fresh save (the old one is kept beside it)");
  cli.add_option("--seed", seed, "Fix the randomness to this seed (a whole number, 0 or more); without it the clock seeds it");
  cli.add_option("--scene", options.scene, "Open this scene instead of the game (e.g. Showcase)");
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the presented frame after --frames N");
  cli.add_option("--screenshots", options.screenshots,
                 "Write a PNG of the presented frame into this folder every --every S seconds of play");
  cli.add_option("--every", every, "Seconds of play between the pictures of --screenshots (more than 0; default 15)");
  cli.add_flag("--check-content", options.checkContent, "Check every scene, template and data asset, then exit");
  cli.add_flag("--autoplay", options.autoplay, "Let the bot play, through the touch screen");
  cli.add_option("--levels", levels, "With --autoplay: stop once this level is finished (a whole number, 1 or more)");
  cli.add_option("--report", options.report, "With --autoplay: write balance.csv and balance.png into this folder");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help arrives as an exception that is itself a ParseError, so this handler has to stand
    // before the general one, or --help would end as a usage error.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return Usage(e.what());
  }

  if (!frames.empty()) {
    auto value = WholeNumber<long long>(frames, 1);
    if (!value) return Usage("--frames needs a whole number of frames from 1 to 9223372036854775807");
    options.frames = *value;
  }
  if (!seconds.empty()) {
    auto value = Seconds(seconds);
    if (!value) return Usage("--seconds needs a finite number of seconds greater than 0");
    options.seconds = *value;
  }
  if (!seed.empty()) {
    auto value = WholeNumber<std::uint64_t>(seed, 0);
    if (!value) return Usage("--seed needs a whole number from 0 to 18446744073709551615");
    // Seed 0 is a real choice: the optional tells it apart from no seed, which SeedFrom replaces
    // with the clock.
    options.seed = *value;
  }
  if (!levels.empty()) {
    auto value = WholeNumber<int>(levels, 1);
    if (!value) return Usage("--levels needs a whole number of levels from 1 to 2147483647");
    options.levels = *value;
  }
  if ((!levels.empty() || !options.report.empty()) && !options.autoplay) return Usage("--levels and --report go with --autoplay");
  if (!options.report.empty()) {
    std::error_code error;
    // A report folder that does not exist yet passes; only an existing path that is no folder is
    // refused.
    if (std::filesystem::exists(options.report, error) && !std::filesystem::is_directory(options.report, error))
      return Usage("the report folder " + options.report.string() + " is a file");
  }
  if (!every.empty()) {
    auto value = Seconds(every);
    if (!value) return Usage("--every needs a finite number of seconds greater than 0");
    if (options.screenshots.empty()) return Usage("--every goes with --screenshots");
    // RunPresented takes picture k once play time reaches k times this: with 10, at 0, 10 and 20
    // seconds. Zero would make a picture due on every frame.
    options.screenshotEvery = *value;
  }
  if (!options.screenshots.empty()) {
    if (options.headless) return Usage("--screenshots needs the presented run (drop --headless)");
    std::error_code error;
    // With the error argument, a missing or unreachable path gives false instead of throwing, so
    // both end in the message below.
    if (!std::filesystem::is_directory(options.screenshots, error))
      return Usage("the screenshots folder " + options.screenshots.string() + " does not exist");
  }
  if (!options.screenshot.empty()) {
    if (options.headless) return Usage("--screenshot needs the presented run (drop --headless)");
    std::filesystem::path folder = options.screenshot.parent_path();
    std::error_code error;
    // A bare name such as "shot.png" has an empty parent path, meaning the current folder, and
    // needs no check.
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
      return Usage("the screenshot folder " + folder.string() + " does not exist");
  }
  return app::Run(options);
}
