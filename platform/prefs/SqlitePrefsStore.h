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
// for writing. A file left with a hot rollback journal (a process killed inside a transaction) is
// first recovered and validated on a copy in a temporary folder; only when the copy is sound is
// the real file recovered, so a damaged file and its journal stay byte for byte as they were.
//
// A missing file is the first run. The file is made at the first commit, complete with that
// commit's values, under a scratch name without a journal, synced once and then renamed into
// place (and its folder synced), so a process killed at any moment leaves either no save or a
// sound one, never an empty or half-made file. An empty file is therefore damage.
#include <cstddef>
#include <filesystem>
#include <map>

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
  /// The file names that belong to a save beside the file itself (its logs and journal).
  static constexpr const char* SideSuffixes[] = {"-wal", "-shm", "-journal"};
  /// Deletes the save file and its log files, for a fresh start; missing files are fine.
  static void RemoveFiles(const std::filesystem::path& file);
  /// Checks that the save at file can be opened and written, changing nothing on disk (a save
  /// that needs recovery is recovered on a copy). Throws PrefsError naming the file otherwise.
  static void Inspect(const std::filesystem::path& file);

  /// Opens the store at file, creating its folder when missing (the file itself comes with the
  /// first commit). Recovers a file a killed process left mid-transaction. Throws PrefsError
  /// naming the file when it cannot be opened or written or is damaged; it is then left as it is.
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
  void Reserve(const std::string& key, std::size_t textRoom) override;
  /// Commits what is pending and syncs it to permanent storage: the log is checkpointed into the
  /// file, and whatever another connection's read keeps in the log is synced there.
  void Save() override;
  /// Writes the queued changes in one transaction; does nothing when nothing is queued. Throws
  /// PrefsError on a write failure and keeps the queue, so the next commit tries again.
  void Commit() override;

  const std::filesystem::path& file() const { return path; }
  /// Changes waiting for the next commit (one per key).
  std::size_t pendingWrites() const { return queuedWrites; }
  /// Write transactions committed since the store opened, as counted by SQLite's commit hook, so
  /// a statement that committed on its own counts too.
  long long transactionsCommitted() const { return commits; }

 private:
  using Value = MemoryPrefsStore::Value;
  struct InspectOnly {};
  SqlitePrefsStore(std::filesystem::path file, InspectOnly);

  /// The one place a SQLite result code is checked; throws PrefsError naming the file.
  void Check(sqlite3* connection, int resultCode, const char* doing) const;
  [[noreturn]] void Damaged(const std::string& reason) const;
  void Exec(sqlite3* connection, const char* sql, const char* doing) const;
  void CreateFolder() const;
  /// Validates an existing file (recovering it first when recover is set, else a copy of it);
  /// false when there is no save yet.
  bool Examine(bool recover);
  void CheckWritable() const;
  void RecoverCopy(const std::filesystem::path& journal);
  void Recover(const std::filesystem::path& file) const;
  void Validate(const std::filesystem::path& file);
  /// A file without a log must hold every page its header counts, each whole: SQLite reads a
  /// missing part as zeros instead of failing, so a cut file would lose values silently.
  void CheckLength(const std::filesystem::path& file) const;
  void LoadValues(sqlite3* connection);
  /// Makes the file under a scratch name with the table and the queued values, syncs it once and
  /// renames it into place, then syncs the folder.
  void CreateFile(const char* doing);
  /// Opens file with flags and syncs it; false (errno telling why) when it cannot.
  static bool SyncFile(const std::filesystem::path& file, int flags);
  void OpenForWriting();
  void CloseConnection();
  void SyncLog();
  /// A key's last write, queued or already committed; the value written is the one the key
  /// holds in memory.
  struct Write {
    bool removal = false;
    bool queued = false;
  };
  /// The key's write, queued for the next commit.
  Write& Queue(const std::string& key);
  /// Binds and runs each queued write; removals are skipped without removeStatement.
  void WriteRows(sqlite3* connection, sqlite3_stmt* upsertStatement, sqlite3_stmt* removeStatement, const char* doing);
  void WriteQueue(const char* doing);
  static int CountCommit(void* store);

  std::filesystem::path path;
  MemoryPrefsStore values;
  // Every key the file held at open, reserved or written since stays listed, so writing it in
  // play takes nothing from the heap.
  std::map<std::string, Write> writes;
  std::size_t queuedWrites = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  long long commits = 0;
};

}  // namespace engine
