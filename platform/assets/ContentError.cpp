/*
 * Turns content issues into readable text, joined with line breaks into what the exception's
 * what() returns.
 */
#include "platform/assets/ContentError.h"

namespace engine {

std::string ContentIssue::Text() const {
  std::string text = file;
  if (!objectPath.empty()) text += ": object \"" + objectPath + "\"";
  if (!field.empty()) text += ": field \"" + field + "\"";
  return text + ": " + message;
}

// The base class is initialized before list, so Join reads issues before they are moved away.
ContentError::ContentError(std::vector<ContentIssue> issues) : std::runtime_error(Join(issues)), list(std::move(issues)) {}

std::string ContentError::Join(const std::vector<ContentIssue>& issues) {
  std::string text;
  for (auto& i : issues) {
    if (!text.empty()) text += "\n";
    text += i.Text();
  }
  return text;
}

}  // namespace engine
