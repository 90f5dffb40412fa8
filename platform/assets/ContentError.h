#pragma once
// What is wrong with authored content, and where: file, object path, field, expectation.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct ContentIssue {
  std::string file;        // e.g. assets/Scenes/Game.json
  std::string objectPath;  // e.g. Canvas/Joystick (empty for file-level problems)
  std::string field;       // e.g. Joystick.Radius (empty when the object itself is wrong)
  std::string message;     // what was expected
  std::string Text() const;
};

/// Thrown when a load finds content issues; the load is abandoned.
class ContentError : public std::runtime_error {
 public:
  explicit ContentError(std::vector<ContentIssue> issues);
  explicit ContentError(ContentIssue issue) : ContentError(std::vector<ContentIssue>{std::move(issue)}) {}
  const std::vector<ContentIssue>& issues() const { return list; }

 private:
  static std::string Join(const std::vector<ContentIssue>& issues);
  std::vector<ContentIssue> list;
};

}  // namespace engine
