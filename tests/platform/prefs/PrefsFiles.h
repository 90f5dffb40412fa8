#pragma once
// File helpers for the save-file tests: raw bytes, SQL run on a file behind the store's back, and
// a second process that reports through a pipe.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace prefs_test {

/// Forks a child that runs body with the write end of a pipe and exits; the parent gets the
/// child's id, or -1 when the pipe or the fork failed, and the read end in readEnd.
inline pid_t ForkWriter(const std::function<void(int writeEnd)>& body, int& readEnd) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(ends[0]);
    body(ends[1]);
    _exit(0);
  }
  close(ends[1]);
  readEnd = ends[0];
  return child;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

/// Runs sql on the file and returns the first column of the last row (empty when no row).
inline std::string RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  std::string last;
  auto keep = [](void* out, int, char** columns, char**) {
    *static_cast<std::string*>(out) = columns[0] ? columns[0] : "";
    return 0;
  };
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), keep, &last, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
  return last;
}

/// What a process killed inside a transaction leaves: file holds Level 1, Coins 10..409 and a few
/// pages of Zone texts (in rollback-journal mode), and beside it the uncommitted change of every
/// Coins row, half spilled into the file, with the journal that undoes it. Returns the size the
/// file had before the change; its last page holds Zone texts only, which the change never touches.
inline std::uintmax_t WriteHotJournal(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const fs::path work = file.parent_path() / "hot-journal-work.sqlite";
  RunSql(work,
         "PRAGMA journal_mode=DELETE; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT "
         "ROWID; INSERT INTO prefs VALUES ('Level', 1); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i "
         "< 399) INSERT INTO prefs SELECT printf('Coins%03d', i), 10 + i FROM n; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < 59) INSERT INTO prefs SELECT printf('Zone%03d', i), printf('%0300d', i) FROM n");
  const std::uintmax_t committedSize = fs::file_size(work);
  sqlite3* db = nullptr;
  if (sqlite3_open(work.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  // A one-page cache makes the change spill into the file before the commit.
  const char* change = "PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value = printf('%0200d', value) WHERE key LIKE 'Coins%'";
  if (sqlite3_exec(db, change, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  fs::copy_file(work, file, fs::copy_options::overwrite_existing);
  fs::copy_file(work.string() + "-journal", file.string() + "-journal", fs::copy_options::overwrite_existing);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  fs::remove(work);
  return committedSize;
}

/// The result code of reading file over a read-only connection (SQLITE_OK when it reads).
inline int ReadOnlyResult(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) rc = sqlite3_extended_errcode(db);
  sqlite3_close(db);
  return rc;
}

}  // namespace prefs_test
