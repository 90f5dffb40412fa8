// The zedfield executable: command line, save, engine start-up and the frame loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/App.h"

int main(int argc, char** argv) {
  CLI::App cli{"Zedfield: steer a survivor, build a base, send your fighters against the zombies."};
  app::Options options;
  cli.add_flag("--headless", options.headless, "Run without window and sound, on a fixed simulated clock");
  cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", options.dataDir, "Where the save, the settings and the event log live");
  cli.add_flag("--reset", options.reset, "Start from a fresh save (the old one is kept beside it)");
  cli.add_option("--seed", options.seed, "Fix the randomness");
  cli.add_option("--scene", options.scene, "Open this scene instead of the game (e.g. Showcase)");
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the presented frame after --frames N");
  cli.add_flag("--check-content", options.checkContent, "Check every scene, template and data asset, then exit");
  CLI11_PARSE(cli, argc, argv);
  if (!options.screenshot.empty() && options.headless) {
    std::fputs("zedfield: --screenshot needs the presented run (drop --headless)\n", stderr);
    return 2;
  }
  return app::Run(options);
}
