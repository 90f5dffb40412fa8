#include "app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/prefs/PrefsError.h"

namespace app {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& dir, const std::string& what) {
  throw engine::PrefsError("the data folder " + dir.string() + " " + what);
}

/// Whether a file can be made in folder. An unnamed file is made and dropped where the system
/// offers them; elsewhere a named one is made and removed at once.
bool CanHoldFiles(const fs::path& folder, int& error) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    fs::path probe = folder / (".write-check-" + std::to_string(::getpid()));
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::unlink(probe.c_str());
  }
  error = errno;
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

void DataDirLock::Check(const fs::path& dir) {
  // The folder itself, or the nearest folder above it that exists, is where the first file goes.
  fs::path existing = fs::absolute(dir).lexically_normal();
  std::error_code error;
  while (!fs::exists(existing, error) && existing.has_relative_path()) existing = existing.parent_path();
  if (error) Fail(dir, "cannot be reached (" + error.message() + ")");
  if (!fs::is_directory(existing, error)) {
    if (existing == fs::absolute(dir).lexically_normal()) Fail(dir, "is not a folder");
    Fail(dir, "cannot be created (" + existing.string() + " is not a folder)");
  }
  int failure = 0;
  if (!CanHoldFiles(existing, failure)) {
    if (existing == fs::absolute(dir).lexically_normal())
      Fail(dir, std::string("cannot hold the save (no file can be written there: ") + std::strerror(failure) + ")");
    Fail(dir, "cannot be created (no folder can be made in " + existing.string() + ": " + std::strerror(failure) + ")");
  }
}

DataDirLock::DataDirLock(const fs::path& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) Fail(dir, "cannot be created (" + error.message() + ")");
  fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(dir, std::string("cannot be opened (") + std::strerror(errno) + ")");
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) Fail(dir, "is in use by another game that is running; close that one first");
    Fail(dir, std::string("cannot be locked (") + std::strerror(why) + ")");
  }
}

DataDirLock::~DataDirLock() { ::close(fd); }

}  // namespace app
