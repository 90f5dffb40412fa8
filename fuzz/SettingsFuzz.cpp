// A settings file in the data directory as anyone may have edited it: it loads or is refused
// with a DeviceError, and the message never quotes what the file holds, since a key pasted into
// the wrong place would otherwise show up in a log.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/ScratchFolder.h"
#include "platform/device/DeviceError.h"
#include "platform/device/Settings.h"

namespace {

// Runs of the characters the keys are made of, long enough to be a key or a part of one.
std::vector<std::string> KeyLikeRuns(const std::string& text) {
  std::vector<std::string> runs;
  std::string run;
  for (char c : text + '\n') {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      run += c;
      continue;
    }
    if (run.size() >= 12) runs.push_back(run);
    run.clear();
  }
  return runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzz::ScratchFolder;
  // The defaults are copied beside the file, so that messages name only the scratch folder.
  static const std::filesystem::path defaults =
      ScratchFolder::Write("defaults.json", ScratchFolder::Read(std::filesystem::path(ZF_ASSETS_DIR) / "settings.json"));
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = ScratchFolder::Write(engine::Settings::FileName, text);
  try {
    engine::Settings settings = engine::Settings::Load(defaults, file);
    if (settings.AdMediationSdkKey().size() != 86 || settings.AttributionAppToken().size() != 12) std::abort();
  } catch (const engine::DeviceError& e) {
    const std::string message = e.what();
    const std::string folder = ScratchFolder::Path().string();
    for (const std::string& run : KeyLikeRuns(text))
      if (message.find(run) != std::string::npos && folder.find(run) == std::string::npos) std::abort();
  }
  return 0;
}
