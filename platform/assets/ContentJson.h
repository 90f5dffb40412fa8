#pragma once
// Reading the JSON text of a content file. Besides malformed text, two well-formed things are
// errors: a number too big for any field (1e999) and nesting deeper than MaxJsonDepth, which no
// content needs and which would run later readers out of stack. Both name the member that holds
// them ("objects[1].components[0].speed").
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

constexpr std::size_t MaxJsonDepth = 256;

/// Parses text read from file (named in messages); throws ContentError saying where it broke.
nlohmann::json ParseContentJson(const std::string& text, const std::string& file);

}  // namespace engine
