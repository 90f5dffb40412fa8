#pragma once
// The engine's log: one line per message on standard error.
#include <string_view>

namespace engine {

class Log {
 public:
  /// A developer's note ("debug: ..."); never shown to the player.
  static void Debug(std::string_view message);
};

}  // namespace engine
