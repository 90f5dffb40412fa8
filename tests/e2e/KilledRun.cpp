#include "tests/e2e/KilledRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace e2e {

std::string KilledRun::KillAtReport(const std::function<void(const Report&)>& play) {
  int ready[2];
  if (pipe(ready) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no child process";
  if (child == 0) {
    close(ready[0]);
    play([&] {
      const char byte = 1;
      if (write(ready[1], &byte, 1) != 1) Fail("the report could not be written");
    });
    Fail("the run ended without reporting");
  }
  close(ready[1]);
  char byte = 0;
  const bool reported = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (reported) kill(child, SIGKILL);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return "the child process was lost";
  if (!reported) return "the run ended before it reported, status " + std::to_string(status);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return "the run was not killed, status " + std::to_string(status);
  return "";
}

void KilledRun::Fail(const std::string& why) {
  std::fprintf(stderr, "first run: %s\n", why.c_str());
  _exit(2);
}

}  // namespace e2e
