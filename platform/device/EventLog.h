#pragma once
// The local SDKs' record: one JSON object per line, appended and flushed call by call, so a run
// can be inspected afterwards even when it was killed.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

class EventLog {
 public:
  /// The log goes to file, opened for appending at the first line.
  explicit EventLog(std::filesystem::path file);
  /// Appends event as one line and flushes it; throws DeviceError naming the file on failure.
  void Append(const nlohmann::ordered_json& event);
  const std::filesystem::path& file() const { return path; }

 private:
  std::filesystem::path path;
  std::ofstream out;
};

}  // namespace engine
