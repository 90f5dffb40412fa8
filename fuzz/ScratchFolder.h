#pragma once
// A folder of its own under the system's temporary folder for a fuzz target's files, made at
// first use and removed when the process ends normally.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

class ScratchFolder {
 public:
  /// The process's folder.
  static const std::filesystem::path& Path() {
    static ScratchFolder folder;
    return folder.path;
  }
  /// Writes bytes to a file of the folder, replacing it.
  static std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path file = Path() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  /// A file's bytes, or an empty text when it cannot be read.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zfXXXXXX").string();
    if (!::mkdtemp(pattern.data())) abort();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace fuzz
