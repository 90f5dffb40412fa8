#pragma once
// The local SDKs' record: one JSON object per line, appended and flushed call by call, so a run
// can be inspected afterwards even when it was killed. A log that cannot be written never stops
// the game: the player is told once, and each later line tries again.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

class EventLog {
 public:
  /// The log goes to file, opened for appending at the first line.
  explicit EventLog(std::filesystem::path file);
  /// Appends event as one line and flushes it; a failure is one warning on stderr naming the file.
  void Append(const nlohmann::ordered_json& event);
  const std::filesystem::path& file() const { return path; }

 private:
  void Warn(const std::string& problem);

  std::filesystem::path path;
  std::ofstream out;
  bool warned = false;
};

}  // namespace engine
