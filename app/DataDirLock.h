#pragma once
// The data directory of a running game: checked before anything is written, then held.
//
// The lock is an flock on the directory itself, so no lock file is ever made and nothing is left
// behind: the system drops it when the process ends, however it ends, and a killed game never
// blocks the next start.
#include <filesystem>

namespace app {

class DataDirLock {
 public:
  /// Checks that dir is (or can become) a folder the game can write files in, creating nothing.
  /// Throws PrefsError naming the folder otherwise.
  static void Check(const std::filesystem::path& dir);

  /// Creates dir when missing and takes it for this process; throws PrefsError when another game
  /// holds it or it cannot be taken.
  explicit DataDirLock(const std::filesystem::path& dir);
  /// Lets the folder go.
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  int fd = -1;
};

}  // namespace app
