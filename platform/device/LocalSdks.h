#pragma once
// Local stand-ins for the five SDKs: each call appends one JSON line, {"sdk", "call", arguments},
// to events.jsonl in the data directory. Secrets are recorded by their length only.
#include <filesystem>
#include <memory>

#include "platform/device/Sdks.h"

namespace engine {

struct LocalSdksOptions {
  /// Whether the social network's initialisation succeeds (a failing one reports itself not
  /// initialised when its init-complete callback runs).
  bool socialNetworkInitSucceeds = true;
};

class LocalSdks {
 public:
  static constexpr const char* EventFileName = "events.jsonl";

  explicit LocalSdks(const std::filesystem::path& dataDir, LocalSdksOptions options = {});
  ~LocalSdks();
  LocalSdks(const LocalSdks&) = delete;
  LocalSdks& operator=(const LocalSdks&) = delete;

  /// The five seams, writing to this log.
  const Sdks& seams() const;
  /// Runs the social network's visibility callback, as the SDK does when it covers (false) or
  /// uncovers (true) the game; nothing before Init. The local SDK never does so on its own.
  void SocialNetworkShowsGame(bool isGameShown);
  const std::filesystem::path& eventFile() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts;
};

}  // namespace engine
