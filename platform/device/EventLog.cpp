#include "platform/device/EventLog.h"

#include "platform/device/DeviceError.h"

namespace engine {

EventLog::EventLog(std::filesystem::path file) : path(std::move(file)) {}

void EventLog::Append(const nlohmann::ordered_json& event) {
  if (!out.is_open()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    out.open(path, std::ios::app | std::ios::binary);
    if (!out) throw DeviceError("the event log " + path.string() + " cannot be opened for writing");
  }
  out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out.flush();
  if (!out) throw DeviceError("the event log " + path.string() + " could not be written");
}

}  // namespace engine
