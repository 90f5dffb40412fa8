#include "platform/device/Device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>

#include "platform/core/Screen.h"
#include "platform/device/DeviceError.h"
#include "platform/device/DeviceSystem.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsIdentifier(const std::string& text) {
  // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx in lowercase hexadecimal.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = text[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string NewIdentifier() {
  // The device's own entropy, not the engine's seeded generator: two installs must differ.
  std::random_device entropy;
  std::uniform_int_distribution<int> nibble(0, 15);
  const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    int value = nibble(entropy);
    if (i == 12) value = 4;                // version 4: random
    if (i == 16) value = 8 | (value & 3);  // the standard variant
    id += hex[value];
  }
  return id;
}

[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
  throw DeviceError("the device identifier file " + file.string() + " " + what);
}

/// Syncs the folder so that the names made in it last survive a crash.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// Writes text to file so that a crash leaves either no file or the whole text, never a part,
/// and an existing file is never replaced. False when the file appeared meanwhile.
bool WriteWhole(const fs::path& file, const std::string& text) {
  fs::path partial = file;
  partial += ".partial";
  int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(file, std::string("could not be created (") + std::strerror(errno) + ")");
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  int error = errno;
  ::close(fd);
  // A link, unlike a rename, refuses to take the place of a file that is there.
  bool linked = written && ::link(partial.c_str(), file.c_str()) == 0;
  if (written && !linked) error = errno;
  ::unlink(partial.c_str());
  if (linked) {
    // The new name lasts through a crash only once its folder is synced.
    SyncFolder(file.parent_path());
    return true;
  }
  if (written && error == EEXIST) return false;
  Fail(file, std::string("could not be written (") + std::strerror(error) + ")");
}

std::string ReadIdentifier(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) Fail(file, "cannot be read (it is not a regular file)");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be read");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) Fail(file, "cannot be read");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!IsIdentifier(text))
    Fail(file, "is damaged (it must hold one identifier like 0f8e2c1a-6b3d-4e5f-9a7b-1c2d3e4f5a6b, and holds " +
                   std::to_string(text.size()) + " characters that are not one); delete it to get a new identifier");
  return text;
}

std::string KeptIdentifier(const fs::path& dataDir, const fs::path& file) {
  std::error_code error;
  if (fs::exists(file, error)) return ReadIdentifier(file);
  if (error) Fail(file, "cannot be reached (" + error.message() + ")");
  fs::create_directories(dataDir, error);
  if (error) Fail(file, "could not be created (" + error.message() + ")");
  std::string id = NewIdentifier();
  return WriteWhole(file, id + "\n") ? id : ReadIdentifier(file);
}

/// The identifier of this run when the file cannot give one: the same for every call, and the
/// player is told once.
std::string IdentifierOfThisRun(const fs::path& file, const std::string& problem) {
  static std::map<std::string, std::string> runIdentifiers;
  auto [it, added] = runIdentifiers.try_emplace(file.string());
  if (added) {
    it->second = NewIdentifier();
    std::cerr << "warning: " << problem << "; this run uses an identifier of its own, and the file is left as it is\n";
  }
  return it->second;
}

}  // namespace

std::string Device::ApplicationVersion() { return ZF_VERSION; }

std::string Device::UniqueIdentifier() {
  DeviceSystem* device = DeviceSystem::Running();
  if (!device) throw DeviceError("the device identifier needs a running engine with a data directory");
  return UniqueIdentifierIn(device->dataDir());
}

std::string Device::UniqueIdentifierIn(const fs::path& dataDir) {
  if (dataDir.empty()) throw DeviceError("the device identifier needs a data directory, and none was given");
  const fs::path file = dataDir / IdentifierFileName;
  try {
    return KeptIdentifier(dataDir, file);
  } catch (const DeviceError& e) {
    return IdentifierOfThisRun(file, e.what());
  }
}

int Device::ScreenWidth() { return Screen::width(); }

}  // namespace engine
