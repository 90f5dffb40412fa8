#pragma once
// Running the built zedfield from the end-to-end tests, and what a data folder holds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path Binary() { return std::filesystem::path(ZF_BINARY_DIR) / "app" / "zedfield"; }

/// Starts zedfield with args, its output going to output; returns its process id.
inline pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& output) {
  std::vector<std::string> all = {Binary().string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Outcome {
  int code = -1;  // the exit code, or -1 when the process did not exit by itself
  std::string output;
};

/// Runs zedfield with args to its end.
inline Outcome Run(const std::vector<std::string>& args, const std::filesystem::path& output) {
  Outcome outcome;
  pid_t pid = Start(args, output);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
  outcome.output = ReadAll(output);
  return outcome;
}

/// Every file below dir by its path there, with its bytes; folders appear with an empty text.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code error;
  if (!std::filesystem::exists(dir, error)) return files;
  if (!std::filesystem::is_directory(dir, error)) return {{".", ReadAll(dir)}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::string name = std::filesystem::relative(entry.path(), dir).string();
    files[name] = entry.is_regular_file() ? ReadAll(entry.path()) : "";
  }
  return files;
}

/// The names whose bytes differ between two listings of Contents, or that only one has.
inline std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before)
    if (!after.count(name) || after.at(name) != bytes) names.push_back(name);
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) names.push_back(name);
  return names;
}

}  // namespace e2e
