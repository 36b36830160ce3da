#include "history/store_check.hpp"

#include <sqlite3.h>

#include <memory>

#include "history/history_store.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/replace.hpp"

namespace quilo {

namespace {

// The URI of a file for SQLite: every byte but the plain ones percent-encoded,
// so that a "?" or "#" in the name stays part of it.
std::string FileUri(const std::string& path, std::string_view mode) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
                 c == '-' || c == '_';
    uri += plain ? std::string(1, static_cast<char>(c)) : std::string{'%', kHex[c >> 4], kHex[c & 15]};
  }
  return uri + "?mode=" + std::string(mode);
}

// A run that adds to the store holds its write lock for the whole addition: a
// check that meets it is busy, as the run would be. Only a store that some run
// has open (its journal is there) can be held; the lock is tried without a wait
// and given back at once, and closing leaves the journal to the run that has it.
void ExpectNoWriter(const std::string& path, std::string_view name) {
  sqlite3* opened = nullptr;
  int result = sqlite3_open_v2(FileUri(path, "rw").c_str(), &opened,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  if (result != SQLITE_OK) return;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  result = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED) {
    throw BusyError("History store", name, "another run is adding to it; try again later");
  }
  if (result == SQLITE_OK) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

std::string HistoryStoreProblem(std::string_view name, bool busyNow) {
  if (!NameExists(name) || FileSize(name) == 0) return {};
  const std::string path = HostName(name);
  // A reader of a store in WAL makes its journal beside it when none is there,
  // and the journal stays after a reader that may not fold it back. None there
  // means no run has the store open: it is read as a file that does not change.
  const bool journal = NameExists(path + "-wal");
  sqlite3* opened = nullptr;
  int result = sqlite3_open_v2(FileUri(path, journal ? "ro" : "ro&immutable=1").c_str(), &opened,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  // SQLite's reason for a failed call; a store that another run holds is busy, not broken.
  auto failed = [&db, &name](int code) {
    std::string reason = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) throw BusyError("History store", name, reason);
    return reason;
  };
  if (result != SQLITE_OK) return failed(result);
  sqlite3_busy_timeout(db.get(), 5000);
  // The first row of a query of one column, or SQLite's reason for failing it.
  std::string failure;
  auto first = [&db, &failure, &failed](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (int prepared = sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr); prepared != SQLITE_OK) {
      failure = failed(prepared);
    } else if (int step = sqlite3_step(statement); step == SQLITE_ROW) {
      const unsigned char* value = sqlite3_column_text(statement, 0);
      text = value == nullptr ? "" : reinterpret_cast<const char*>(value);
    } else if (step != SQLITE_DONE) {
      sqlite3_finalize(statement);
      failure = failed(step);
      return text;
    }
    sqlite3_finalize(statement);
    return text;
  };
  const std::string schema = first("PRAGMA user_version");
  if (!failure.empty()) return failure;
  const long long version = std::stoll(schema.empty() ? "0" : schema);
  if (version > kHistorySchema) {
    return "schema " + schema + " is newer than this Quilo's " + std::to_string(kHistorySchema);
  }
  if (version == 0) {
    const std::string tables = first("SELECT count(*) FROM sqlite_master");
    if (!failure.empty()) return failure;
    return tables == "0" ? "" : "a SQLite file, but not a history store of Quilo";
  }
  const std::string check = first("PRAGMA quick_check(1)");
  if (!failure.empty()) return failure;
  if (check == "ok") {
    if (journal && busyNow) ExpectNoWriter(path, name);
    return {};
  }
  // SQLite heads its first fault with the name of the schema it checked.
  const std::string head = "*** in database main ***\n";
  return "damaged: " + (check.starts_with(head) ? check.substr(head.size()) : check);
}

}  // namespace quilo
