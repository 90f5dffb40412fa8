#include "app/App.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/DataDirLock.h"
#include "app/PresentedLoop.h"
#include "game/GameComponents.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/BalanceReport.h"
#include "platform/PlatformTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceError.h"
#include "platform/device/Settings.h"
#include "platform/prefs/SqlitePrefsStore.h"
#include "platform/render/RenderSystem.h"

namespace app {

namespace {

// What a start and the content check both refuse to run with: issues, and the settings the game
// reads first, found and read the same way the game does.
std::vector<engine::ContentIssue> WithSettings(std::vector<engine::ContentIssue> issues) {
  try {
    engine::Settings::Load(engine::Settings::DefaultsFileIn(engine::Content::AssetsDir()), {});
  } catch (const engine::DeviceError& e) {
    issues.push_back({engine::Content::DisplayName("settings"), "", "", e.what()});
  }
  return issues;
}

int CheckContent() {
  engine::Content::Open(engine::Content::DefaultAssetsDir());
  auto issues = WithSettings(engine::Content::CheckAll());
  for (auto& issue : issues) std::fprintf(stderr, "%s\n", issue.Text().c_str());
  if (issues.empty())
    std::puts("content: no problems found");
  else
    std::fprintf(stderr, "content: %zu problem(s)\n", issues.size());
  engine::Content::Close();
  return issues.empty() ? 0 : 1;
}

// Every file and every computed path is checked before the first write: a fault in a level far
// ahead stops the start with its file named, never a game in the middle of that level. Content
// that passed the whole check before, unchanged since and with this same program, leaves a mark in
// the temporary folder, and later starts check only its files' headers and the settings.
void CheckBeforeStart() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  // The program is part of the key: a newer game may check more.
  const auto program = std::filesystem::last_write_time(std::filesystem::read_symlink("/proc/self/exe", error), error);
  const std::filesystem::path mark =
      temp / ("zedfield-content-" + engine::Content::Fingerprint() + "-" + std::to_string(program.time_since_epoch().count()));
  const bool checkedBefore = !error && std::filesystem::exists(mark, error);
  auto issues = WithSettings(checkedBefore ? engine::Content::CheckFiles() : engine::Content::CheckAll());
  if (!issues.empty()) throw engine::ContentError(std::move(issues));
  if (checkedBefore || temp.empty()) return;
  // Written aside and renamed, so a start that reads the mark never sees half of it.
  const std::filesystem::path part = mark.string() + "." + std::to_string(::getpid());
  std::ofstream(part) << "checked\n";
  std::filesystem::rename(part, mark, error);
  if (error) std::filesystem::remove(part, error);
}

// A fresh start keeps the old save beside the new one: nothing the player had is ever deleted.
void MoveSaveAside(const std::filesystem::path& dataDir) {
  auto file = engine::SqlitePrefsStore::FileIn(dataDir);
  if (!std::filesystem::exists(file)) return;
  std::string stamp = std::to_string(std::time(nullptr));
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path from = file.string() + suffix;
    std::error_code error;
    if (std::filesystem::exists(from, error)) std::filesystem::rename(from, file.string() + ".reset-" + stamp + suffix, error);
    if (error) throw engine::PrefsError("the save file " + from.string() + " could not be moved aside (" + error.message() + ")");
  }
  std::printf("zedfield: started a fresh save; the old one is %s.reset-%s\n", file.string().c_str(), stamp.c_str());
}

std::uint64_t SeedFrom(const Options& options) {
  if (options.seed) return *options.seed;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// What the bot's run came to: the report when asked, the stuck stage named.
int Report(const game::Autoplay& bot, const Options& options) {
  int code = Finished;
  if (bot.Stuck()) {
    const game::StageRecord& stage = bot.Stages().back();
    std::fprintf(stderr, "zedfield: the bot is stuck on level %d stage %d after %.0f s of play\n", stage.level, stage.stage,
                 stage.seconds);
    code = Stuck;
  }
  if (options.report.empty()) return code;
  std::string error;
  if (!game::BalanceReport::Write(options.report, bot.Stages(), error)) {
    std::fprintf(stderr, "zedfield: %s\n", error.c_str());
    return std::max(code, static_cast<int>(ContentProblem));
  }
  if (bot.Stuck()) {
    const game::StageRecord& stage = bot.Stages().back();
    std::ofstream note(options.report / "stuck.txt");
    note << "stuck on level " << stage.level << " stage " << stage.stage << " after " << static_cast<int>(stage.seconds)
         << " s of play (the last line of balance.csv)\n";
  }
  std::printf("zedfield: wrote %s and %s\n", (options.report / "balance.csv").string().c_str(),
              (options.report / "balance.png").string().c_str());
  return code;
}

// A start that stops with a message changes nothing: every check that can fail runs before the
// first thing is written, the save is recovered and opened only once the window is there, and the
// save file itself is made at the first commit.
int Play(const Options& options) {
  std::filesystem::path dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  const auto saveFile = engine::SqlitePrefsStore::FileIn(dataDir);
  DataDirLock::Check(dataDir);
  engine::Settings::Load(engine::Settings::DefaultsFileIn(engine::Content::DefaultAssetsDir()),
                         dataDir / engine::Settings::FileName);
  DataDirLock lock(dataDir);
  if (!options.reset) engine::SqlitePrefsStore::Inspect(saveFile);

  engine::EngineOptions eo;
  eo.headless = options.headless;
  eo.seed = SeedFrom(options);
  eo.dataDir = dataDir;
  engine::RenderSystem::SetWindowTitle("Zedfield");
  // The store outlives the engine: the scene's last writes go into it as the engine shuts down.
  std::optional<engine::SqlitePrefsStore> savedStore;
  engine::Engine engine(eo);
  engine::InstallSystems(engine);
  CheckBeforeStart();
  if (options.reset) MoveSaveAside(dataDir);
  engine::SqlitePrefsStore& store = savedStore.emplace(saveFile);
  engine::PrefsStore::Install(&store);
  game::Autoplay* bot = options.autoplay ? &engine.AddSystem<game::Autoplay>(game::AutoplayOptions{options.levels}) : nullptr;
  engine.LoadSceneNow(options.scene.empty() ? engine.ScenePath(0) : "Scenes/" + options.scene);

  int code = Finished;
  if (options.headless) {
    long long frames = 0;
    while (!options.BoundReached(frames) && !(bot && bot->Done())) {
      engine.Step();
      ++frames;
    }
    store.Save();
  } else {
    code = RunPresented(engine, store, options, [bot] { return bot && bot->Done(); });
  }
  if (bot) code = std::max(code, Report(*bot, options));
  engine::PrefsStore::Install(nullptr);
  return code;
}

}  // namespace

bool Options::BoundReached(long long framesRun) const {
  if (frames && framesRun >= frames) return true;
  return seconds > 0 && engine::Time::time() >= seconds;
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zedfield";
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/zedfield";
  return std::filesystem::current_path() / "zedfield-data";
}

int Run(const Options& options) {
  game::RegisterContentTypes();
  if (options.checkContent) return CheckContent();
  try {
    return Play(options);
  } catch (const engine::PrefsError& e) {
    std::fprintf(stderr, "zedfield: %s\n", e.what());
    return SaveProblem;
  } catch (const engine::DeviceError& e) {
    // A settings file in the data directory is unusable; it is left as it is.
    std::fprintf(stderr, "zedfield: %s\n", e.what());
    return SaveProblem;
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "zedfield: the game's content has problems:\n%s\n", e.what());
    return ContentProblem;
  } catch (const std::runtime_error& e) {
    // No window, no GL context, a shader or the font missing: the presented run cannot start.
    std::fprintf(stderr, "zedfield: cannot open the game window: %s\n(run with --headless, or set SDL_VIDEODRIVER=offscreen)\n",
                 e.what());
    return NoWindow;
  }
}

}  // namespace app
