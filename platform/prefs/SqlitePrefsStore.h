#pragma once
// The preference store on a SQLite file.
//
// Reads come from an in-memory copy loaded at open. A write changes the copy at once and queues
// the change; Commit() writes the queue in one transaction. The file is in write-ahead-log mode
// with synchronous=NORMAL, so a process killed between two commits keeps every committed frame
// and never leaves a half-written one. Save() commits and then checkpoints, which syncs the log
// and the file, so what was saved also survives a power loss.
//
// Opening never changes an existing file that is not sound: it is validated over a read-only
// connection first (integrity check, table layout, value kinds), and only a sound file is opened
// for writing. A missing file is the first run and is created.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/prefs/PrefsError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefsStore : public PrefsStore {
 public:
  /// The name of the save file inside the data directory.
  static constexpr const char* FileName = "prefs.sqlite";
  /// Where the save file of a data directory lives.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);
  /// Deletes the save file and its log files, for a fresh start; missing files are fine.
  static void RemoveFiles(const std::filesystem::path& file);

  /// Opens the store at file, creating the file and its folder when missing. Throws PrefsError
  /// naming the file when it cannot be opened or is damaged; the file is then left as it is.
  explicit SqlitePrefsStore(std::filesystem::path file);
  /// Commits what is pending; a failure then goes to stderr, as a destructor cannot throw.
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const override;
  /// Queues the write unless the key already holds that integer.
  void SetInt(const std::string& key, std::int32_t value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) const override;
  /// Queues the write unless the key already holds that text.
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  /// Commits what is pending, then checkpoints the log into the file with a full sync.
  void Save() override;
  /// Writes the queued changes in one transaction; does nothing when nothing is queued. Throws
  /// PrefsError on a write failure and keeps the queue, so the next commit tries again.
  void Commit() override;

  const std::filesystem::path& file() const { return path; }
  /// Changes waiting for the next commit (one per key).
  std::size_t pendingWrites() const { return pending.size(); }
  /// Write transactions committed since the store opened, as counted by SQLite's commit hook, so
  /// a statement that committed on its own counts too.
  long long transactionsCommitted() const { return commits; }

 private:
  using Value = MemoryPrefsStore::Value;

  /// The one place a SQLite result code is checked; throws PrefsError naming the file.
  void Check(sqlite3* connection, int resultCode, const char* doing) const;
  [[noreturn]] void Damaged(const std::string& reason) const;
  void Exec(sqlite3* connection, const char* sql, const char* doing) const;
  void CreateFolder() const;
  void Validate();
  void LoadValues(sqlite3* connection);
  void OpenForWriting();
  void Queue(const std::string& key, std::optional<Value> value);
  void WriteQueue(const char* doing);
  static int CountCommit(void* store);

  std::filesystem::path path;
  MemoryPrefsStore values;
  std::map<std::string, std::optional<Value>> pending;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  long long commits = 0;
};

}  // namespace engine
