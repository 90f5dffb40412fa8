#pragma once
// What went wrong with the save file: one message that names the file and the problem.
#include <stdexcept>
#include <string>

namespace engine {

/// Thrown when the save file cannot be opened, is damaged or cannot be written.
class PrefsError : public std::runtime_error {
 public:
  explicit PrefsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
