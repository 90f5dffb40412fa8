/*
 * Writes each event as one line, opening the file on demand. A failure goes through Warn, which
 * closes and resets the stream so that the next Append starts with a fresh open.
 */
#include "platform/device/EventLog.h"

#include <iostream>

namespace engine {

EventLog::EventLog(std::filesystem::path file) : path(std::move(file)) {}

void EventLog::Append(const nlohmann::ordered_json& event) {
  if (!out.is_open()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    out.open(path, std::ios::app | std::ios::binary);
    if (!out) return Warn("cannot be opened for writing");
  }
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw.
  out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out.flush();
  if (!out) Warn("could not be written");
}

void EventLog::Warn(const std::string& problem) {
  // Opened again at the next line.
  out.close();
  out.clear();
  if (!warned) std::cerr << "warning: the event log " << path.string() << " " << problem << "; the game goes on without it\n";
  warned = true;
}

}  // namespace engine
