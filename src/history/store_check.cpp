#include "history/store_check.hpp"

#include <sqlite3.h>

#include <memory>

#include "history/history_store.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/replace.hpp"

namespace quilo {

namespace {

// A run that adds to the store holds its write lock for the whole addition: a
// check that meets it is busy, as the run would be. Only a store that some run
// has open (its journal is there) can be held; the lock is tried without a wait
// and given back at once, and closing leaves the journal to the run that has it.
void ExpectNoWriter(const std::string& path, std::string_view name) {
  sqlite3* opened = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  if (result != SQLITE_OK) return;
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  result = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if ((result & 0xff) == SQLITE_BUSY || (result & 0xff) == SQLITE_LOCKED) {
    throw BusyError("History store", name, "another run is adding to it; try again later");
  }
  if (result == SQLITE_OK) sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// SQLite's quick check of the store: its first fault, or empty.
std::string QuickCheckFault(const std::string& path) {
  sqlite3* opened = nullptr;
  int result = OpenStoreToRead(path, &opened);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  if (result != SQLITE_OK) return db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(result);
  sqlite3_busy_timeout(db.get(), 5000);
  sqlite3_stmt* statement = nullptr;
  std::string fault;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &statement, nullptr) != SQLITE_OK) {
    fault = sqlite3_errmsg(db.get());
  } else if (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    fault = text == nullptr ? "" : reinterpret_cast<const char*>(text);
    if (fault == "ok") fault.clear();
  } else {
    fault = sqlite3_errmsg(db.get());
  }
  sqlite3_finalize(statement);
  // SQLite heads its first fault with the name of the schema it checked.
  const std::string head = "*** in database main ***\n";
  if (fault.starts_with(head)) fault.erase(0, head.size());
  return fault;
}

}  // namespace

std::string HistoryStoreProblem(std::string_view name, std::string_view logName, bool busyNow) {
  if (!NameExists(name) || FileSize(name) == 0) return {};
  if (std::string refusal = StoreRefusal(name, logName); !refusal.empty()) return refusal;
  const std::string path = HostName(name);
  if (std::string fault = QuickCheckFault(path); !fault.empty()) return "damaged: " + fault;
  if (busyNow && StoreHasJournal(path)) ExpectNoWriter(path, name);
  return {};
}

std::optional<long long> FirstStoredDay(std::string_view name, long long last) {
  if (!NameExists(name) || FileSize(name) == 0) return std::nullopt;
  sqlite3* opened = nullptr;
  const int result = OpenStoreToRead(HostName(name), &opened);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(opened, sqlite3_close);
  if (result != SQLITE_OK) return std::nullopt;
  sqlite3_stmt* statement = nullptr;
  std::optional<long long> first;
  if (sqlite3_prepare_v2(db.get(), "SELECT min(day) FROM days WHERE day <= ?1", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_bind_int64(statement, 1, last) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW &&
      sqlite3_column_type(statement, 0) != SQLITE_NULL) {
    first = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return first;
}

}  // namespace quilo
