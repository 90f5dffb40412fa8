#pragma once
// A start-up problem of the device layer: the identifier file, the settings, the event log.
#include <stdexcept>
#include <string>

namespace engine {

/// Thrown with one message that names the file and what is wrong; never holds a secret.
class DeviceError : public std::runtime_error {
 public:
  explicit DeviceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
