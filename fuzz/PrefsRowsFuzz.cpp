// Save files that are sound databases holding any rows: the fuzzed bytes choose the table's
// layout and the rows (keys, and values of every kind SQLite has). The store must load exactly
// what a save can hold, keys of text with 32-bit integers or texts in a table keyed by "key", and
// refuse anything else with a PrefsError, leaving the file byte for byte as it was.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "fuzz/ScratchFolder.h"
#include "platform/prefs/PrefsError.h"
#include "platform/prefs/SqlitePrefsStore.h"

namespace {

// The layouts a save's table might have; only the first two are a save's.
constexpr const char* Layouts[] = {
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID",
    "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)",
    "CREATE TABLE prefs (key TEXT, value)",
    "CREATE TABLE prefs (key TEXT PRIMARY KEY, value, extra)",
    "CREATE TABLE prefs (name TEXT PRIMARY KEY, value)",
    "CREATE TABLE other (key TEXT PRIMARY KEY, value)",
};
constexpr int SaveLayouts = 2;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
  bool Empty() const { return at >= size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string Bytes(std::size_t count) {
    count = std::min(count, size - std::min(at, size));
    std::string bytes(reinterpret_cast<const char*>(data + at), count);
    at += count;
    return bytes;
  }
  std::int64_t Number() {
    std::uint64_t n = 0;
    for (int i = 0; i < 8; ++i) n = n << 8 | Byte();
    // Small numbers and the edges of the 32-bit range are the interesting ones.
    switch (n % 4) {
      case 0:
        return static_cast<std::int8_t>(n >> 8);
      case 1:
        return static_cast<std::int64_t>(INT32_MAX) + static_cast<std::int8_t>(n >> 8);
      case 2:
        return static_cast<std::int64_t>(INT32_MIN) + static_cast<std::int8_t>(n >> 8);
      default:
        return static_cast<std::int64_t>(n);
    }
  }

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

void Must(int result) {
  if (result != SQLITE_OK && result != SQLITE_DONE) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::SqlitePrefsStore;
  using fuzz::ScratchFolder;
  Input input(data, size);
  const std::filesystem::path file = ScratchFolder::Path() / SqlitePrefsStore::FileName;
  SqlitePrefsStore::RemoveFiles(file);

  const int layout = input.Byte() % std::size(Layouts);
  // By key, what the last row written under it holds; nothing for a value no save can hold.
  std::map<std::string, std::optional<std::variant<std::int32_t, std::string>>> expected;
  bool blobKey = false;
  {
    sqlite3* db = nullptr;
    Must(sqlite3_open(file.c_str(), &db));
    Must(sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr));
    Must(sqlite3_exec(db, Layouts[layout], nullptr, nullptr, nullptr));
    Must(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    const std::string table = std::strstr(Layouts[layout], "other") ? "other" : "prefs";
    Must(sqlite3_prepare_v2(
        db,
        ("INSERT OR REPLACE INTO " + table + " VALUES (?1, ?2" + (std::strstr(Layouts[layout], "extra") ? ", 0)" : ")")).c_str(),
        -1, &insert, nullptr));
    while (!input.Empty()) {
      const std::uint8_t kinds = input.Byte();
      const std::string key = input.Bytes(input.Byte() % 16);
      if (kinds & 0x80) {
        // A key that is not a text.
        sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        blobKey = true;
      } else {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      }
      std::optional<std::variant<std::int32_t, std::string>> value;
      switch (kinds % 5) {
        case 0: {
          const std::int64_t number = input.Number();
          sqlite3_bind_int64(insert, 2, number);
          if (number >= INT32_MIN && number <= INT32_MAX) value = static_cast<std::int32_t>(number);
          break;
        }
        case 1: {
          const std::string text = input.Bytes(input.Byte());
          sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
          value = text;
          break;
        }
        case 2:
          sqlite3_bind_double(insert, 2, static_cast<double>(input.Number()) / 8);
          break;
        case 3: {
          const std::string blob = input.Bytes(input.Byte() % 8);
          sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
          break;
        }
        default:
          sqlite3_bind_null(insert, 2);
      }
      // The strict layout turns some rows away itself (a null value): such inputs are not kept.
      if (sqlite3_step(insert) != SQLITE_DONE) {
        sqlite3_reset(insert);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        return -1;
      }
      sqlite3_reset(insert);
      if (!(kinds & 0x80)) expected[key] = value;
    }
    sqlite3_finalize(insert);
    Must(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    Must(sqlite3_close(db));
  }

  bool loadable = layout < SaveLayouts && !blobKey;
  for (const auto& [key, value] : expected) loadable = loadable && value.has_value();
  const std::string before = ScratchFolder::Read(file);
  try {
    SqlitePrefsStore store(file);
    if (!loadable) std::abort();
    for (const auto& [key, value] : expected) {
      if (const auto* number = std::get_if<std::int32_t>(&*value)) {
        if (store.GetInt(key, *number ^ 1) != *number) std::abort();
      } else if (store.GetString(key, std::get<std::string>(*value) + "?") != std::get<std::string>(*value)) {
        std::abort();
      }
    }
  } catch (const engine::PrefsError&) {
    if (loadable || ScratchFolder::Read(file) != before) std::abort();
  }
  return 0;
}
