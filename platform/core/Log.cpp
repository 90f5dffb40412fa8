/*
 * Prints by explicit length, since a string_view need not end in a null.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Debug(std::string_view message) {
  std::fprintf(stderr, "debug: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace engine
