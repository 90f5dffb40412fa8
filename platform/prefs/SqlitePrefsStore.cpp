#include "platform/prefs/SqlitePrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// STRICT with an ANY column keeps each value's kind exactly: the text "5" stays a text.
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* UpsertRow =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* DeleteRow = "DELETE FROM prefs WHERE key = ?1";
// How long a statement waits for another connection's lock before it gives up.
constexpr int BusyTimeoutMs = 200;
// The name a new save is made under before it is renamed into place.
constexpr const char* ScratchSuffix = ".creating";
// Any read makes SQLite roll back a hot journal first (on a connection that can write).
constexpr const char* FirstRead = "SELECT count(*) FROM sqlite_schema";

struct CloseConnection {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool HasBytes(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

/// A fresh folder under the system's temporary folder, removed with its contents when it goes.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "zf-save-check-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder = pattern;
  }
  ~ScratchFolder() {
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  fs::path folder;
};

}  // namespace

fs::path SqlitePrefsStore::FileIn(const fs::path& dataDir) { return dataDir / FileName; }

void SqlitePrefsStore::RemoveFiles(const fs::path& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path target = WithSuffix(file, suffix);
    std::error_code error;
    fs::remove(target, error);
    if (error) throw PrefsError("the save file " + target.string() + " could not be deleted (" + error.message() + ")");
  }
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file) : path(std::move(file)) {
  CreateFolder();
  // Without a save yet the file is made at the first commit.
  if (!Examine(true)) return;
  try {
    OpenForWriting();
  } catch (const PrefsError&) {
    CloseConnection();
    throw;
  }
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file, InspectOnly) : path(std::move(file)) { Examine(false); }

void SqlitePrefsStore::Inspect(const fs::path& file) { SqlitePrefsStore(file, InspectOnly{}); }

SqlitePrefsStore::~SqlitePrefsStore() {
  try {
    Commit();
  } catch (const PrefsError& e) {
    std::cerr << e.what() << '\n';
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  // Closing the last connection checkpoints the log into the file.
  if (sqlite3_close(db) != SQLITE_OK)
    std::cerr << "the save file " << path.string() << " did not close cleanly (" << sqlite3_errmsg(db) << ")\n";
}

void SqlitePrefsStore::CloseConnection() {
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  sqlite3_close_v2(db);
  upsert = remove = nullptr;
  db = nullptr;
}

void SqlitePrefsStore::Check(sqlite3* connection, int resultCode, const char* doing) const {
  if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE) return;
  std::string reason = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(resultCode);
  switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      Damaged(reason);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      throw PrefsError("the save file " + path.string() + " cannot be opened (" + reason + ")");
    case SQLITE_READONLY:
      throw PrefsError("the save file " + path.string() + " cannot be written (" + reason + "); it was left as it is");
    default:
      throw PrefsError("the save file " + path.string() + " failed while " + doing + " (" + reason + ")");
  }
}

void SqlitePrefsStore::Damaged(const std::string& reason) const {
  throw PrefsError("the save file " + path.string() + " is damaged (" + reason + "); it was left as it is");
}

void SqlitePrefsStore::Exec(sqlite3* connection, const char* sql, const char* doing) const {
  Check(connection, sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), doing);
}

void SqlitePrefsStore::CreateFolder() const {
  fs::path folder = path.parent_path();
  if (folder.empty()) return;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw PrefsError("the save file " + path.string() + " cannot be opened (its folder could not be created: " + error.message() +
                     ")");
}

bool SqlitePrefsStore::Examine(bool recover) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory)
    throw PrefsError("the save file " + path.string() + " cannot be opened (" + error.message() + ")");
  if (!fs::exists(status)) return false;
  if (!fs::is_regular_file(status))
    throw PrefsError("the save file " + path.string() + " cannot be opened (it is not a regular file)");
  const fs::path journal = WithSuffix(path, "-journal");
  if (!HasBytes(path)) {
    // A first run of an older build killed while it made the file leaves it empty beside its
    // journal: nothing was ever saved. Any other empty save lost what it held.
    if (fs::exists(journal, error)) {
      if (recover) RemoveFiles(path);
      return false;
    }
    if (!HasBytes(WithSuffix(path, "-wal"))) Damaged("it is empty");
  }
  CheckWritable();
  if (HasBytes(journal)) {
    RecoverCopy(journal);
    if (!recover) return true;
    Recover(path);
    values = MemoryPrefsStore();
    writes.clear();
    if (!HasBytes(path)) {
      // The rolled-back transaction was the one that made the file.
      RemoveFiles(path);
      return false;
    }
  }
  Validate(path);
  return true;
}

void SqlitePrefsStore::CheckWritable() const {
  if (::access(path.c_str(), W_OK) != 0)
    throw PrefsError("the save file " + path.string() + " cannot be written (" + std::strerror(errno) +
                     "); it was left as it is");
  // Its logs are made beside it.
  fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    throw PrefsError("the save file " + path.string() + " cannot be written (its folder " + folder.string() + ": " +
                     std::strerror(errno) + "); it was left as it is");
}

void SqlitePrefsStore::RecoverCopy(const fs::path& journal) {
  ScratchFolder scratch;
  if (scratch.folder.empty())
    throw PrefsError("the save file " + path.string() + " cannot be checked (no temporary folder: " + std::strerror(errno) + ")");
  const fs::path copy = scratch.folder / FileName;
  std::error_code error;
  fs::copy_file(path, copy, error);
  if (!error) fs::copy_file(journal, WithSuffix(copy, "-journal"), error);
  if (error)
    throw PrefsError("the save file " + path.string() + " cannot be checked (copying it failed: " + error.message() + ")");
  Recover(copy);
  // A copy that comes back empty is a file whose making was rolled back; Examine sees the same.
  if (HasBytes(copy)) Validate(copy);
}

void SqlitePrefsStore::Recover(const fs::path& file) const {
  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Connection connection(raw);
  Check(raw, opened, "recovering it");
  sqlite3_busy_timeout(raw, BusyTimeoutMs);
  Exec(raw, FirstRead, "recovering it");
}

void SqlitePrefsStore::Validate(const fs::path& file) {
  // Reading a file in write-ahead-log mode makes SQLite create its log files; they are removed
  // again, so that a check leaves the folder as it found it.
  std::vector<fs::path> created;
  std::error_code error;
  for (const char* suffix : {"-wal", "-shm"}) {
    fs::path side = WithSuffix(file, suffix);
    if (!fs::exists(side, error)) created.push_back(side);
  }
  struct RemoveCreated {
    ~RemoveCreated() {
      std::error_code ignored;
      for (const auto& side : sides) fs::remove(side, ignored);
    }
    const std::vector<fs::path>& sides;
  } cleanUp{created};
  CheckLength(file);

  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Connection connection(raw);
  Check(raw, opened, "opening it to read");
  sqlite3_busy_timeout(raw, BusyTimeoutMs);

  sqlite3_stmt* rawStatement = nullptr;
  Check(raw, sqlite3_prepare_v2(raw, "PRAGMA integrity_check(1)", -1, &rawStatement, nullptr), "checking it");
  Statement integrity(rawStatement);
  int stepped = sqlite3_step(rawStatement);
  Check(raw, stepped, "checking it");
  if (stepped == SQLITE_ROW) {
    std::string verdict = Text(rawStatement, 0);
    if (verdict != "ok") {
      // The report opens with a header line; the message keeps to one line.
      constexpr std::string_view header = "*** in database main ***\n";
      if (verdict.starts_with(header)) verdict.erase(0, header.size());
      std::replace(verdict.begin(), verdict.end(), '\n', ' ');
      Damaged("integrity check: " + verdict);
    }
  }
  integrity.reset();

  Check(raw, sqlite3_prepare_v2(raw, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &rawStatement, nullptr),
        "reading its layout");
  Statement columns(rawStatement);
  std::vector<std::string> names;
  bool keyIsPrimary = false;
  while ((stepped = sqlite3_step(rawStatement)) == SQLITE_ROW) {
    names.push_back(Text(rawStatement, 0));
    if (names.back() == "key") keyIsPrimary = sqlite3_column_int(rawStatement, 1) == 1;
  }
  Check(raw, stepped, "reading its layout");
  columns.reset();

  if (names.empty()) {
    // A database with nothing in it is a first run that ended before its first commit.
    Check(raw, sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_schema", -1, &rawStatement, nullptr), "reading its layout");
    Statement count(rawStatement);
    Check(raw, sqlite3_step(rawStatement), "reading its layout");
    if (sqlite3_column_int(rawStatement, 0) != 0) Damaged("it has tables but no preference table");
    return;
  }
  if (names != std::vector<std::string>{"key", "value"} || !keyIsPrimary) {
    std::string found;
    for (const auto& name : names) found += (found.empty() ? "" : ", ") + name;
    Damaged("its preference table has the columns " + found + " instead of key (primary) and value");
  }
  LoadValues(raw);
}

void SqlitePrefsStore::CheckLength(const fs::path& file) const {
  // Pages a log still holds are written again by its checkpoint, whatever the file lacks.
  if (HasBytes(WithSuffix(file, "-wal"))) return;
  unsigned char header[100];
  std::ifstream in(file, std::ios::binary);
  // A file too short for a header is no database, which SQLite says itself.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return;
  const auto number = [&](int at) {
    return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 | std::uint32_t(header[at + 2]) << 8 |
           header[at + 3];
  };
  std::uintmax_t pageSize = std::uintmax_t(header[16]) << 8 | header[17];
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return;
  if (size % pageSize != 0)
    Damaged("it is cut short: " + std::to_string(size) + " bytes are not whole pages of " + std::to_string(pageSize));
  // The page count is kept in the header only by a writer that also stamps it as valid.
  const std::uint32_t pages = number(28);
  if (number(92) == number(24) && pages > size / pageSize)
    Damaged("it is cut short: it has " + std::to_string(size / pageSize) + " of its " + std::to_string(pages) + " pages");
}

void SqlitePrefsStore::LoadValues(sqlite3* connection) {
  sqlite3_stmt* raw = nullptr;
  Check(connection, sqlite3_prepare_v2(connection, "SELECT key, value FROM prefs", -1, &raw, nullptr), "reading it");
  Statement rows(raw);
  int stepped;
  while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) {
    if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) Damaged("a key is not a text");
    std::string key = Text(raw, 0);
    switch (sqlite3_column_type(raw, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 number = sqlite3_column_int64(raw, 1);
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
          Damaged("the key \"" + key + "\" holds an integer outside the 32-bit range");
        values.SetInt(key, static_cast<std::int32_t>(number));
        break;
      }
      case SQLITE_TEXT:
        values.SetString(key, Text(raw, 1));
        break;
      default:
        Damaged("the key \"" + key + "\" holds a value that is neither an integer nor a text");
    }
    writes.try_emplace(std::move(key));
  }
  Check(connection, stepped, "reading it");
}

void SqlitePrefsStore::CreateFile(const char* doing) {
  const fs::path scratch = WithSuffix(path, ScratchSuffix);
  // What a killed process left under the scratch name never became a save.
  RemoveFiles(scratch);
  {
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(scratch.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection connection(raw);
    Check(raw, opened, "creating it");
    // Nothing reads the scratch file before it is whole: it needs no journal and no syncs of its
    // own, only the one below before it takes the save's name.
    Exec(raw, "PRAGMA journal_mode=OFF", "creating it");
    Exec(raw, "PRAGMA synchronous=OFF", "creating it");
    // The table and the first values come in one transaction, the save's first commit.
    Exec(raw, "BEGIN", doing);
    Exec(raw, CreateTable, doing);
    sqlite3_stmt* rawStatement = nullptr;
    Check(raw, sqlite3_prepare_v2(raw, UpsertRow, -1, &rawStatement, nullptr), doing);
    Statement insert(rawStatement);
    WriteRows(raw, insert.get(), nullptr, doing);
    sqlite3_commit_hook(raw, CountCommit, this);
    Exec(raw, "COMMIT", doing);
    sqlite3_commit_hook(raw, nullptr, nullptr);
    insert.reset();
    // The mode is kept in the file's header, so the save opens in write-ahead-log mode.
    Exec(raw, "PRAGMA journal_mode=WAL", "creating it");
    sqlite3* closing = connection.release();
    if (sqlite3_close(closing) != SQLITE_OK) {
      std::string reason = sqlite3_errmsg(closing);
      sqlite3_close_v2(closing);
      throw PrefsError("the save file " + path.string() + " could not be created (" + reason + ")");
    }
  }
  // Closing removed the log: the scratch file alone holds everything.
  if (!SyncFile(scratch, O_RDWR))
    throw PrefsError("the save file " + path.string() + " could not be created (syncing it: " + std::strerror(errno) + ")");
  if (::rename(scratch.c_str(), path.c_str()) != 0)
    throw PrefsError("the save file " + path.string() + " could not be created (" + std::strerror(errno) + ")");
  // The rename itself lasts only once the folder is synced. Some file systems cannot sync a
  // folder; the save is whole either way, so that is no reason to fail.
  SyncFile(path.parent_path().empty() ? fs::path(".") : path.parent_path(), O_RDONLY | O_DIRECTORY);
}

bool SqlitePrefsStore::SyncFile(const fs::path& file, int flags) {
  int fd = ::open(file.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int reason = errno;
  ::close(fd);
  errno = reason;
  return synced;
}

void SqlitePrefsStore::OpenForWriting() {
  int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  Check(db, opened, "opening it to write");
  if (sqlite3_db_readonly(db, "main") == 1)
    throw PrefsError("the save file " + path.string() + " cannot be written (it is read-only); it was left as it is");
  sqlite3_busy_timeout(db, BusyTimeoutMs);
  sqlite3_commit_hook(db, CountCommit, this);

  sqlite3_stmt* raw = nullptr;
  Check(db, sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &raw, nullptr), "switching on the write-ahead log");
  Statement journal(raw);
  Check(db, sqlite3_step(raw), "switching on the write-ahead log");
  if (Text(raw, 0) != "wal")
    throw PrefsError("the save file " + path.string() + " cannot use a write-ahead log (journal mode " + Text(raw, 0) + ")");
  journal.reset();

  Exec(db, "PRAGMA synchronous=NORMAL", "setting its sync mode");
  Exec(db, CreateTable, "creating its table");
  Check(db, sqlite3_prepare_v2(db, UpsertRow, -1, &upsert, nullptr), "preparing its writes");
  Check(db, sqlite3_prepare_v2(db, DeleteRow, -1, &remove, nullptr), "preparing its writes");
}

int SqlitePrefsStore::CountCommit(void* store) {
  ++static_cast<SqlitePrefsStore*>(store)->commits;
  return 0;  // zero lets the commit go ahead
}

std::int32_t SqlitePrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  return values.GetInt(key, defaultValue);
}

std::string SqlitePrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  return values.GetString(key, defaultValue);
}

bool SqlitePrefsStore::HasKey(const std::string& key) const { return values.HasKey(key); }

void SqlitePrefsStore::SetInt(const std::string& key, std::int32_t value) {
  auto it = values.entries().find(key);
  if (it != values.entries().end() && it->second == Value(value)) return;
  values.SetInt(key, value);
  Queue(key).removal = false;
}

void SqlitePrefsStore::SetString(const std::string& key, const std::string& value) {
  auto it = values.entries().find(key);
  if (it != values.entries().end()) {
    const auto* text = std::get_if<std::string>(&it->second);
    if (text && *text == value) return;
  }
  values.SetString(key, value);
  Queue(key).removal = false;
}

void SqlitePrefsStore::DeleteKey(const std::string& key) {
  if (!values.HasKey(key)) return;
  values.DeleteKey(key);
  Queue(key).removal = true;
}

void SqlitePrefsStore::Reserve(const std::string& key, std::size_t textRoom) {
  values.Reserve(key, textRoom);
  writes.try_emplace(key);
}

SqlitePrefsStore::Write& SqlitePrefsStore::Queue(const std::string& key) {
  Write& write = writes.try_emplace(key).first->second;
  if (!write.queued) {
    write.queued = true;
    ++queuedWrites;
  }
  return write;
}

void SqlitePrefsStore::Commit() {
  if (queuedWrites) WriteQueue("committing the frame's changes");
}

void SqlitePrefsStore::Save() {
  if (queuedWrites) WriteQueue("saving");
  // Nothing was ever written: there is no file to sync.
  if (!db) return;
  // A passive checkpoint copies what no reader still needs and never waits for one; a reader's
  // older view keeps the rest in the log, which is then synced where it is.
  sqlite3_stmt* raw = nullptr;
  Check(db, sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(PASSIVE)", -1, &raw, nullptr), "saving");
  Statement checkpoint(raw);
  Check(db, sqlite3_step(raw), "saving");
  const bool complete = sqlite3_column_int(raw, 0) == 0 && sqlite3_column_int(raw, 2) >= sqlite3_column_int(raw, 1);
  checkpoint.reset();
  if (!complete) SyncLog();
}

void SqlitePrefsStore::SyncLog() {
  sqlite3_file* log = nullptr;
  Check(db, sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log), "saving");
  if (!log || !log->pMethods) throw PrefsError("the save file " + path.string() + " could not be saved (its log is not open)");
  Check(db, log->pMethods->xSync(log, SQLITE_SYNC_NORMAL), "saving");
}

void SqlitePrefsStore::WriteRows(sqlite3* connection, sqlite3_stmt* upsertStatement, sqlite3_stmt* removeStatement,
                                 const char* doing) {
  for (const auto& [key, write] : writes) {
    if (!write.queued) continue;
    // A new file has no rows to remove.
    if (write.removal && !removeStatement) continue;
    sqlite3_stmt* statement = write.removal ? removeStatement : upsertStatement;
    Check(connection, sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC), doing);
    if (!write.removal) {
      const Value& value = values.entries().at(key);
      if (const auto* number = std::get_if<std::int32_t>(&value)) {
        Check(connection, sqlite3_bind_int(statement, 2, *number), doing);
      } else {
        const std::string& text = std::get<std::string>(value);
        Check(connection, sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC), doing);
      }
    }
    Check(connection, sqlite3_step(statement), doing);
    Check(connection, sqlite3_reset(statement), doing);
  }
}

void SqlitePrefsStore::WriteQueue(const char* doing) {
  if (!db) {
    // The first commit makes the file with the queue already in it.
    CreateFile(doing);
    try {
      OpenForWriting();
    } catch (const PrefsError&) {
      CloseConnection();
      throw;
    }
  } else {
    Exec(db, "BEGIN IMMEDIATE", doing);
    try {
      WriteRows(db, upsert, remove, doing);
      Exec(db, "COMMIT", doing);
    } catch (const PrefsError&) {
      // The first failure is the one to report; the queue stays for the next commit.
      sqlite3_reset(upsert);
      sqlite3_reset(remove);
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  for (auto& [key, write] : writes) write.queued = false;
  queuedWrites = 0;
}

}  // namespace engine
