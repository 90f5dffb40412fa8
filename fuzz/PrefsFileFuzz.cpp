// A save file of any bytes: the store opens it, or refuses it with a PrefsError and leaves it byte
// for byte as it was, with no log or journal beside it that was not there before.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "platform/prefs/PrefsError.h"
#include "platform/prefs/SqlitePrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::SqlitePrefsStore;
  using fuzz::ScratchFolder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = ScratchFolder::Path() / SqlitePrefsStore::FileName;
  SqlitePrefsStore::RemoveFiles(file);
  ScratchFolder::Write(SqlitePrefsStore::FileName, bytes);
  try {
    SqlitePrefsStore store(file);
    store.SetInt("fuzzed", 7);
    store.Save();
    if (store.GetInt("fuzzed", 0) != 7) std::abort();
  } catch (const engine::PrefsError&) {
    if (ScratchFolder::Read(file) != bytes) std::abort();
    for (const char* suffix : SqlitePrefsStore::SideSuffixes) {
      std::filesystem::path side = file;
      side += suffix;
      if (std::filesystem::exists(side)) std::abort();
    }
  }
  return 0;
}
