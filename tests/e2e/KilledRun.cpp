/*
 * Forks a child that plays the game and sends one line up a pipe; the parent blocks on that pipe,
 * kills the child at the newline and judges its wait status.
 */
#include "tests/e2e/KilledRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace e2e {

KilledRun::Outcome KilledRun::KillAtReport(const std::function<void(const Report&)>& play) {
  int ready[2];
  if (pipe(ready) != 0) return {"no pipe", ""};
  const pid_t child = fork();
  if (child < 0) return {"no child process", ""};
  if (child == 0) {
    close(ready[0]);
    play([&](const std::string& line) {
      const std::string text = line + "\n";
      if (write(ready[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) Fail("the report could not be written");
    });
    Fail("the run ended without reporting");
  }
  // While the parent held this write end too, a child that died unreported would never bring the
  // read below to end of file.
  close(ready[1]);
  Outcome outcome;
  bool reported = false;
  for (char c; !reported && read(ready[0], &c, 1) == 1;)
    if (c == '\n')
      reported = true;
    else
      outcome.report += c;
  close(ready[0]);
  if (reported) kill(child, SIGKILL);
  // The raw wait status goes into the messages, so on Linux Fail's exit code 2 shows as 512.
  int status = 0;
  if (waitpid(child, &status, 0) != child)
    outcome.failure = "the child process was lost";
  else if (!reported)
    outcome.failure = "the run ended before it reported, status " + std::to_string(status);
  else if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
    outcome.failure = "the run was not killed, status " + std::to_string(status);
  return outcome;
}

void KilledRun::Fail(const std::string& why) {
  std::fprintf(stderr, "first run: %s\n", why.c_str());
  // Unlike exit, this runs no atexit handlers or static destructors and does not flush stdio
  // buffers copied from the parent by fork.
  _exit(2);
}

}  // namespace e2e
