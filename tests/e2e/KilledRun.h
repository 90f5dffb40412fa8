#pragma once
// A run of the game in a child process that is killed (SIGKILL) at the moment it reports, as the
// system kills an app: no destructor, no last commit.
#include <functional>
#include <string>

namespace e2e {

class KilledRun {
 public:
  /// What the child calls once, with a line of text for the parent, at the moment it is to be
  /// killed; it then plays on.
  using Report = std::function<void(const std::string& line)>;

  struct Outcome {
    /// Empty when the child was killed at its report, else what went wrong.
    std::string failure;
    /// The line the child reported.
    std::string report;
  };

  /// Runs play(report) in a child process and kills the child when it reports. play must not
  /// return: a road that breaks ends it with Fail.
  static Outcome KillAtReport(const std::function<void(const Report&)>& play);
  /// In the child: says why the road broke and exits without being killed.
  [[noreturn]] static void Fail(const std::string& why);
};

}  // namespace e2e
