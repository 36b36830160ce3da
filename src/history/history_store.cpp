#include "history/history_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <thread>
#include <unordered_set>

#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "text/checksums.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// One prepared statement, finalised when it goes out of scope; the values are bound.
class Statement {
 public:
  // Takes over the prepared statement, but only refers to the store, which must outlive it: Check
  // asks the store for its name when a call fails.
  Statement(sqlite3_stmt* statement, const HistoryStore& store) : statement_(statement), store_(store) {}
  ~Statement() { sqlite3_finalize(statement_); }
  // A copy would finalise the same handle a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, long long value) {
    Check(sqlite3_bind_int64(statement_, at, value));
    return *this;
  }
  Statement& Bind(int at, std::string_view text) {
    Check(sqlite3_bind_text64(statement_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
  }
  Statement& BindBlob(int at, std::string_view bytes) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. PutDayLines and PutDayIndex bind the
    // temporary result of Compress, which is gone by the time Step runs.
    Check(sqlite3_bind_blob64(statement_, at, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
  }
  /// True while there is a row.
  bool Step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    // Any other result, such as SQLITE_BUSY after the busy timeout has run out, leaves from Check
    // as a HostError.
    Check(result);
    return false;
  }
  /// Makes the statement ready to run again with new values.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  // Columns count from 0, while the parameters of Bind count from 1. A NULL reads as 0 here, so a
  // column that may be NULL needs IsNull first.
  long long Integer(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    // The pointer is fetched before the size, the order SQLite advises, and is valid only until
    // the next step, hence the copy. An empty blob gives a null pointer.
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string()
                            : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
  }

 private:
  void Check(int result) const;
  sqlite3_stmt* statement_;
  const HistoryStore& store_;
};

// SQLite's own words, and for a failure of the file the system's reason after them.
std::string Reason(sqlite3* db, int result) {
  const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(result);
  std::string reason = message != nullptr ? message : sqlite3_errstr(result);
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
  // 0xff gives 10, SQLITE_IOERR.
  int code = result & 0xff;
  int error = db != nullptr ? sqlite3_system_errno(db) : 0;
  if ((code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && error != 0)
    reason += std::string(": ") + std::strerror(error);
  return reason;
}

// A failed call of SQLite as one error: a store that another run keeps locked
// past the wait is busy, not broken, and a later run gets it.
[[noreturn]] void ThrowStoreFailure(std::string_view store, sqlite3* db, int result) {
  const int code = result & 0xff;
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw BusyError("History store", store, Reason(db, result));
  throw HostError("History store", store, Reason(db, result));
}

// zstd at this level packs a day of log to about a fifth (a store of 23% of
// the log's bytes) at three times the speed of level 6 (a store of 21%): the
// packing is most of what a night's additions cost. Any level unpacks alike.
constexpr int kPackLevel = 3;

// Packs a text; the frame carries a checksum, so that a damaged one does not
// unpack. One context serves every day that a thread packs: making one costs
// more than packing a day.
std::string Compress(std::string_view text) {
  thread_local const std::unique_ptr<ZSTD_CCtx, std::size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
  if (!context) throw std::bad_alloc();
  ZSTD_CCtx_reset(context.get(), ZSTD_reset_session_and_parameters);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, kPackLevel);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
  const std::size_t bound = ZSTD_compressBound(text.size());
  std::unique_ptr<char[]> packed(new char[bound]);
  std::size_t size = ZSTD_compress2(context.get(), packed.get(), bound, text.data(), text.size());
  if (ZSTD_isError(size)) throw HostError(std::string("Cannot pack a day of the history: ") + ZSTD_getErrorName(size));
  return std::string(packed.get(), size);
}

// Unpacks into `text`, whose memory is used again; false when the packed bytes
// do not give `size` bytes.
bool Expand(std::string_view packed, std::uint64_t size, std::string& text) {
  // The buffer gets exactly the expected size: a frame that holds more fails in zstd for lack of
  // room, and one that holds less is caught by comparing the length.
  text.resize(size);
  std::size_t length = ZSTD_decompress(text.data(), text.size(), packed.data(), packed.size());
  return !ZSTD_isError(length) && length == size;
}

std::optional<std::string> Expand(std::string_view packed, std::uint64_t size) {
  std::string text;
  if (!Expand(packed, size, text)) return std::nullopt;
  return text;
}

// A field of the call list: a "\" stands before "\", and a tab or a line end
// is written as "\t" or "\n", so that a field can hold any byte of a log line.
void AppendField(std::string& list, std::string_view field) {
  for (char c : field) {
    if (c == '\\' || c == '\t' || c == '\n') {
      list += '\\';
      list += c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
    } else {
      list += c;
    }
  }
}

// The text of a field of the call list; nothing when an escape is not one of AppendField's.
std::optional<std::string> FieldText(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\': text += '\\'; break;
      case 't': text += '\t'; break;
      case 'n': text += '\n'; break;
      default: return std::nullopt;
    }
  }
  return text;
}

// A number field of the call list, written by std::to_string; nothing for anything else.
std::optional<long long> FieldNumber(std::string_view field) {
  long long value = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

std::string CallList(const std::vector<StoredCall>& calls) {
  std::string list;
  for (const StoredCall& call : calls) {
    AppendField(list, call.startClock);
    list += '\t';
    AppendField(list, call.address);
    list += '\t' + std::to_string(call.direction) + '\t' + std::to_string(call.bytesIn) + '\t' +
            std::to_string(call.bytesOut) + '\n';
  }
  return list;
}

// The calls of a day's packed list, or nothing when it is not one: each line
// five fields between tabs, as CallList writes them.
std::optional<std::vector<StoredCall>> UnpackCalls(long long day, std::string_view packed) {
  unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (std::uint64_t{1} << 32)) {
    return std::nullopt;
  }
  std::string text;
  if (!Expand(packed, size, text)) return std::nullopt;
  std::vector<StoredCall> calls;
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = Mid(rest, 1, end);
    rest.remove_prefix(end + 1);
    std::string_view fields[5];
    for (int i = 0; i < 5; ++i) {
      std::size_t tab = line.find('\t');
      if ((i < 4) == (tab == std::string_view::npos)) return std::nullopt;
      fields[i] = Mid(line, 1, tab);
      line.remove_prefix(i < 4 ? tab + 1 : line.size());
    }
    std::optional<std::string> start = FieldText(fields[0]);
    std::optional<std::string> address = FieldText(fields[1]);
    std::optional<long long> direction = FieldNumber(fields[2]);
    std::optional<long long> bytesIn = FieldNumber(fields[3]);
    std::optional<long long> bytesOut = FieldNumber(fields[4]);
    if (!start || !address || !direction || *direction < 0 || *direction > 2 || !bytesIn || !bytesOut) {
      return std::nullopt;
    }
    calls.push_back({day, std::move(*start), std::move(*address), static_cast<int>(*direction), *bytesIn, *bytesOut});
  }
  return calls;
}

constexpr const char* kForeign = "a SQLite file, but not a history store of Quilo";

// One integer that a statement gives, or nothing when it fails (SQLite's code then in `result`).
std::optional<long long> IntegerOf(sqlite3* db, const char* sql, int& result) {
  sqlite3_stmt* statement = nullptr;
  result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (result == SQLITE_OK) result = sqlite3_step(statement);
  std::optional<long long> value;
  if (result == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

// A file cut short lacks bytes of pages that its header counts, and SQLite
// reads the missing end of its last page as zeros. The pages of a write-ahead
// log not yet copied back may stand beyond the file's end: with one, the file
// is not judged by its size.
std::string CutShortReason(sqlite3* db, const std::string& path) {
  struct stat info {
  }, wal{};
  if (stat(path.c_str(), &info) != 0) return {};
  if (stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0) return {};
  int result = SQLITE_OK;
  std::optional<long long> pages = IntegerOf(db, "PRAGMA page_count", result);
  std::optional<long long> pageSize = IntegerOf(db, "PRAGMA page_size", result);
  // What cannot be read here, the store's own reading names.
  if (!pages || !pageSize) return {};
  const long long counted = *pages * *pageSize;
  if (static_cast<long long>(info.st_size) >= counted) return {};
  return "damaged: cut short, " + std::to_string(counted - static_cast<long long>(info.st_size)) + " of its " +
         std::to_string(counted) + " bytes are missing";
}

constexpr const char* kSchema = R"(
CREATE TABLE days(
  day INTEGER PRIMARY KEY,      -- days since 1970-01-01
  lines INTEGER NOT NULL,       -- how many lines the day holds
  size INTEGER NOT NULL,        -- bytes of its text, each line ended by LF
  crc INTEGER NOT NULL,         -- CRC-32 of its text
  body BLOB NOT NULL,           -- its text, packed by zstd
  calls INTEGER NOT NULL DEFAULT 0,
  sessions INTEGER NOT NULL DEFAULT 0,
  bytes_in INTEGER NOT NULL DEFAULT 0,
  bytes_out INTEGER NOT NULL DEFAULT 0,
  call_count INTEGER NOT NULL DEFAULT 0,  -- the closed calls that began that day
  open_call INTEGER NOT NULL DEFAULT 1,   -- a call that began that day was still open when it was counted
  call_list BLOB                -- one line for each: start, address, direction, bytes in, out (tabs between,
                                -- a "\" before "\", tab and LF written "\t", "\n"), packed by zstd; NULL: not counted yet
);
CREATE TABLE readings(
  log TEXT PRIMARY KEY,         -- the log's absolute name
  device INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  offset INTEGER NOT NULL,
  tail_hash INTEGER NOT NULL,
  last_day INTEGER
);
)";

}  // namespace

void Statement::Check(int result) const {
  if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
    ThrowStoreFailure(store_.Name(), sqlite3_db_handle(statement_), result);
  }
}

HistoryStore::HistoryStore(std::string_view name, Access access, double waitSeconds, std::string_view logName)
    : name_(name) {
  const std::string path = HostName(name);
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) throw HostError("History store", name_, "not a regular file");
  if (!exists && access == Access::kRead) throw HostError("History store", name_, "no such file");
  // Opened for writing, SQLite would switch a foreign file to its write-ahead
  // journal before the schema is read: every refusal is found read-only first.
  if (exists && access == Access::kAdd) {
    if (std::string refusal = StoreRefusal(name, logName); !refusal.empty()) Fail(refusal);
  }
  // SQLite would open a file it may not write for reading only, and fail at the first addition.
  if (exists && access == Access::kAdd && ::access(path.c_str(), W_OK) != 0) {
    throw HostError("History store", name_, "read-only");
  }
  // A store that is only read is opened for writing where it may be, with writing
  // switched off below: the last connection to close a WAL store folds its WAL back
  // and removes it and the shared-memory file, which a read-only one leaves beside it.
  const bool readOnly = access == Access::kRead && ::access(path.c_str(), W_OK) != 0;
  int flags = access == Access::kAdd ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
              : readOnly             ? SQLITE_OPEN_READONLY
                                     : SQLITE_OPEN_READWRITE;
  int result = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> opened(db_, sqlite3_close);
    db_ = nullptr;
    ThrowStoreFailure(name_, opened.get(), result);
  }
  sqlite3_extended_result_codes(db_, 0);
  double millis = std::clamp(waitSeconds * 1000.0, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
  sqlite3_busy_timeout(db_, static_cast<int>(millis));
  try {
    if (access == Access::kRead) Execute("PRAGMA query_only=ON");
    CheckSchema(access, waitSeconds);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

// The result of the rollback is ignored, as a destructor has nobody to report it to. Every
// Statement must be gone by now, since sqlite3_close refuses a connection with statements left.
HistoryStore::~HistoryStore() {
  if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

void HistoryStore::Fail(std::string_view what) const { throw HostError("History store", name_, what); }

void HistoryStore::Execute(const char* sql) {
  int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) ThrowStoreFailure(name_, db_, result);
}

sqlite3_stmt* HistoryStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
  if (result != SQLITE_OK) ThrowStoreFailure(name_, db_, result);
  return statement;
}

// Changing the journal takes the file for this connection alone, and SQLite
// does not wait for that by the busy timeout: another run that opens the same
// new store at the same moment is waited for here, as long as the timeout.
void HistoryStore::UseWalJournal(double waitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    int result = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    if (result != SQLITE_BUSY || std::chrono::steady_clock::now() >= end) ThrowStoreFailure(name_, db_, result);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void HistoryStore::CheckSchema(Access access, double waitSeconds) {
  auto count = [this](const char* sql) {
    Statement statement(Prepare(sql), *this);
    statement.Step();
    return statement.Integer(0);
  };
  // A reader takes the version and the tables from one state of the file: a run
  // that makes the store meanwhile would otherwise look like a foreign file.
  if (access == Access::kRead) Execute("BEGIN");
  // Reading the version reads the file's header: a file that is no SQLite file fails here.
  const long long schema = count("PRAGMA user_version");
  if (schema > kHistorySchema) {
    Fail("schema " + std::to_string(schema) + " is newer than this Quilo's " + std::to_string(kHistorySchema));
  }
  if (schema == kHistorySchema) {
    if (access == Access::kAdd) UseWalJournal(waitSeconds);
    if (access == Access::kRead) Execute("COMMIT");
    return;
  }
  if (access == Access::kRead) {
    if (schema == 1) {
      Fail("schema " + std::to_string(schema) + " of an older Quilo; the next run that adds to it converts it");
    }
    if (count("SELECT count(*) FROM sqlite_master") != 0) Fail(kForeign);
    Fail("empty, nothing stored yet");
  }
  // A day's packed lines fill a few pages of this size where they would fill a
  // hundred of SQLite's usual one: an import writes its journal and copies it
  // back in fewer and larger steps. It holds for a file not made yet alone; a
  // store made with smaller pages keeps them.
  Execute("PRAGMA page_size=65536");
  UseWalJournal(waitSeconds);
  // What the file holds is looked at again inside the transaction: another run
  // may have made the schema since the version was read.
  Begin();
  const long long now = count("PRAGMA user_version");
  if (now == 0) {
    if (count("SELECT count(*) FROM sqlite_master") != 0) Fail(kForeign);
    Execute(kSchema);
  } else if (now == 1) {
    // Schema 1 wrote the call list's fields as they came, so a tab in one
    // shifted the rest. The days are counted again from their lines, which the
    // store keeps as they were: the conversion stays open as the transaction of
    // the run's additions, which counts them (UncountedDays), and is dropped with
    // them when the run ends before its commit.
    Execute("UPDATE days SET call_list = NULL, call_count = 0");
  } else if (now > kHistorySchema) {
    Fail("schema " + std::to_string(now) + " is newer than this Quilo's " + std::to_string(kHistorySchema));
  } else if (now != kHistorySchema) {
    Fail(kForeign);
  }
  if (now == kHistorySchema) {
    Commit();
    return;
  }
  Execute(("PRAGMA user_version=" + std::to_string(kHistorySchema)).c_str());
  if (now == 0) Commit();
}

void HistoryStore::Begin() {
  // A conversion of an older schema is still open: the run's additions join it.
  if (inTransaction_) return;
  Execute("BEGIN IMMEDIATE");
  inTransaction_ = true;
}

void HistoryStore::Commit() {
  Execute("COMMIT");
  // Reached only when COMMIT succeeded; after a failure the flag stays set and the destructor
  // rolls back.
  inTransaction_ = false;
}

std::optional<std::string> HistoryStore::DayLines(long long day) {
  std::optional<PackedDay> packed = PackedDayLines(day);
  // Nothing means that the store has no such day; a day that is held but damaged throws from
  // UnpackDay instead.
  if (!packed) return std::nullopt;
  return UnpackDay(*packed);
}

// Reads neither the body nor the calls, so a day can be recognised as unchanged without unpacking
// it.
std::optional<std::pair<std::uint64_t, std::uint32_t>> HistoryStore::DayDigest(long long day) {
  Statement select(Prepare("SELECT size, crc FROM days WHERE day = ?1"), *this);
  select.Bind(1, day);
  if (!select.Step()) return std::nullopt;
  return std::make_pair(static_cast<std::uint64_t>(select.Integer(0)), static_cast<std::uint32_t>(select.Integer(1)));
}

std::optional<PackedDay> HistoryStore::PackedDayLines(long long day) {
  Statement select(Prepare("SELECT size, crc, body, lines FROM days WHERE day = ?1"), *this);
  select.Bind(1, day);
  if (!select.Step()) return std::nullopt;
  return PackedDay{day,
                   static_cast<std::uint64_t>(select.Integer(0)),
                   static_cast<std::uint32_t>(select.Integer(1)),
                   select.Text(2),
                   name_,
                   select.Integer(3)};
}

std::string UnpackDay(const PackedDay& packed, std::string text) {
  // The frame's own checksum finds a damaged frame; the stored size and CRC find
  // a frame, or a count, put in place of the day's own.
  if (!Expand(packed.packed, packed.size, text) || Crc32(text) != packed.crc) {
    throw HostError("History store", packed.store,
                    "damaged: the lines of " + FormatIsoDate(CivilFromDays(packed.day)) + " do not unpack");
  }
  return text;
}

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

}  // namespace

bool StoreHasJournal(const std::string& path) { return NameExists(path + "-wal"); }

int OpenStoreToRead(const std::string& path, sqlite3** db) {
  // A reader of a store in WAL makes its journal beside it when none is there,
  // and the journal stays after a reader, which may not fold it back.
  return sqlite3_open_v2(FileUri(path, StoreHasJournal(path) ? "ro" : "ro&immutable=1").c_str(), db,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

std::string StoreRefusal(std::string_view storeName, std::string_view logName) {
  const std::string path = HostName(storeName);
  struct stat info {};
  // What is not there, or no file, or empty, the opening itself names or makes.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return {};
  sqlite3* db = nullptr;
  int result = OpenStoreToRead(path, &db);
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
  if (result != SQLITE_OK) return Reason(db, result);
  // A store that another run writes is judged by the opening, which waits for it and names it busy.
  auto failure = [db](int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED ? std::string() : Reason(db, code);
  };
  // Everything is read from one state of the file: a run that makes the store
  // meanwhile would otherwise show its version from before and its tables from
  // after, which is what a foreign file looks like.
  if (result = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); result != SQLITE_OK) return failure(result);
  // Reading the version reads the file's header: a file that is no SQLite file fails here.
  std::optional<long long> schema = IntegerOf(db, "PRAGMA user_version", result);
  if (!schema) return failure(result);
  if (*schema > kHistorySchema) {
    return "schema " + std::to_string(*schema) + " is newer than this Quilo's " + std::to_string(kHistorySchema);
  }
  if (*schema == 0) {
    std::optional<long long> tables = IntegerOf(db, "SELECT count(*) FROM sqlite_master", result);
    if (!tables) return failure(result);
    return *tables != 0 ? kForeign : std::string();
  }
  // Schema 1 is converted by the run that adds to it.
  if (*schema != 1 && *schema != kHistorySchema) return kForeign;
  if (std::string cut = CutShortReason(db, path); !cut.empty()) return cut;
  if (logName.empty()) return {};
  std::vector<LogReading> readings;
  sqlite3_stmt* select = nullptr;
  result = sqlite3_prepare_v2(db, "SELECT log, device, inode FROM readings", -1, &select, nullptr);
  while (result == SQLITE_OK && (result = sqlite3_step(select)) == SQLITE_ROW) {
    const void* text = sqlite3_column_blob(select, 0);
    LogReading reading;
    reading.log.assign(static_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    reading.device = static_cast<std::uint64_t>(sqlite3_column_int64(select, 1));
    reading.inode = static_cast<std::uint64_t>(sqlite3_column_int64(select, 2));
    readings.push_back(std::move(reading));
    result = SQLITE_OK;
  }
  sqlite3_finalize(select);
  if (result != SQLITE_DONE) return failure(result);
  std::optional<FileIdentity> identity = IdentityOf(logName);
  return OtherLogReason(readings, AbsolutePathOf(logName), identity ? identity->device : 0,
                        identity ? identity->inode : 0);
}

std::string OtherLogReason(const std::vector<LogReading>& readings, std::string_view logPath, std::uint64_t device,
                           std::uint64_t inode) {
  if (readings.empty()) return {};
  for (const LogReading& reading : readings) {
    // A log moved to a new name (mv, and LOG changed with it) is still the file that was read.
    if (reading.log == logPath || (reading.device == device && reading.inode == inode && inode != 0)) return {};
  }
  return "keeps the lines of " + readings.front().log + ", not of " + std::string(logPath) +
         " (one store serves one log)";
}

PackedDay PackDay(long long day, std::string_view lines) {
  return PackedDay{day,          lines.size(),
                   Crc32(lines), Compress(lines),
                   {},           static_cast<long long>(std::count(lines.begin(), lines.end(), '\n'))};
}

void HistoryStore::PutDayLines(long long day, std::string_view lines) { PutPackedDay(PackDay(day, lines)); }

void HistoryStore::PutPackedDay(const PackedDay& packed) {
  Statement put(Prepare("INSERT INTO days(day, lines, size, crc, body) VALUES(?1, ?2, ?3, ?4, ?5) "
                        "ON CONFLICT(day) DO UPDATE SET lines = ?2, size = ?3, crc = ?4, body = ?5"),
                *this);
  put.Bind(1, packed.day)
      .Bind(2, packed.lines)
      .Bind(3, static_cast<long long>(packed.size))
      .Bind(4, static_cast<long long>(packed.crc))
      .BindBlob(5, packed.packed);
  put.Step();
}

std::vector<long long> HistoryStore::DaysBetween(long long first, long long last) {
  Statement select(Prepare("SELECT day FROM days WHERE day BETWEEN ?1 AND ?2 ORDER BY day"), *this);
  select.Bind(1, first).Bind(2, last);
  std::vector<long long> days;
  while (select.Step()) days.push_back(select.Integer(0));
  return days;
}

DayIndex IndexDay(const DayTotals& totals, const std::vector<StoredCall>& calls, bool openCall) {
  return DayIndex{totals, static_cast<long long>(calls.size()), openCall, Compress(CallList(calls))};
}

void HistoryStore::PutDayIndex(const DayTotals& totals, const std::vector<StoredCall>& calls, bool openCall) {
  PutDayIndex(IndexDay(totals, calls, openCall));
}

void HistoryStore::PutDayIndex(const DayIndex& index) {
  const DayTotals& totals = index.totals;
  Statement update(Prepare("UPDATE days SET calls = ?2, sessions = ?3, bytes_in = ?4, bytes_out = ?5, call_count = ?6, "
                           "call_list = ?7, open_call = ?8 WHERE day = ?1"),
                   *this);
  update.Bind(1, totals.day)
      .Bind(2, totals.calls)
      .Bind(3, totals.sessions)
      .Bind(4, totals.bytesIn)
      .Bind(5, totals.bytesOut)
      .Bind(6, index.callCount)
      .BindBlob(7, index.packedCalls)
      .Bind(8, index.openCall ? 1 : 0);
  update.Step();
}

std::vector<long long> HistoryStore::UncountedDays() {
  Statement select(Prepare("SELECT day FROM days WHERE call_list IS NULL ORDER BY day"), *this);
  std::vector<long long> days;
  while (select.Step()) days.push_back(select.Integer(0));
  return days;
}

bool HistoryStore::DayHasOpenCall(long long day) {
  Statement select(Prepare("SELECT open_call FROM days WHERE day = ?1"), *this);
  select.Bind(1, day);
  // A day the store lacks has no open call; one that was stored but never counted has, by the
  // column's default.
  return select.Step() && select.Integer(0) != 0;
}

std::vector<StoredCall> HistoryStore::DayCalls(long long day) {
  Statement select(Prepare("SELECT call_count, call_list FROM days WHERE day = ?1"), *this);
  select.Bind(1, day);
  std::vector<StoredCall> calls;
  // A NULL list, of a day not counted yet, gives no calls just as a missing day does.
  if (!select.Step() || select.IsNull(1)) return calls;
  std::optional<std::vector<StoredCall>> unpacked = UnpackCalls(day, select.Text(1));
  // The count in its own column exposes a list that unpacks well but has too few or too many
  // calls.
  if (!unpacked || static_cast<long long>(unpacked->size()) != select.Integer(0)) {
    Fail("damaged: the calls of " + FormatIsoDate(CivilFromDays(day)) + " do not unpack");
  }
  return *unpacked;
}

std::vector<LogReading> HistoryStore::Readings() {
  Statement select(Prepare("SELECT log, device, inode, offset, tail_hash, last_day FROM readings ORDER BY log"), *this);
  std::vector<LogReading> readings;
  while (select.Step()) {
    LogReading& reading = readings.emplace_back();
    reading.log = select.Text(0);
    reading.device = static_cast<std::uint64_t>(select.Integer(1));
    reading.inode = static_cast<std::uint64_t>(select.Integer(2));
    reading.offset = static_cast<std::uint64_t>(select.Integer(3));
    reading.tailHash = static_cast<std::uint32_t>(select.Integer(4));
    if (!select.IsNull(5)) reading.lastDay = select.Integer(5);
  }
  return readings;
}

void HistoryStore::PutReading(const LogReading& reading) {
  Statement others(Prepare("DELETE FROM readings WHERE log <> ?1"), *this);
  others.Bind(1, reading.log);
  others.Step();
  Statement put(Prepare("INSERT OR REPLACE INTO readings(log, device, inode, offset, tail_hash, last_day) "
                        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"),
                *this);
  put.Bind(1, reading.log)
      .Bind(2, static_cast<long long>(reading.device))
      .Bind(3, static_cast<long long>(reading.inode))
      .Bind(4, static_cast<long long>(reading.offset))
      .Bind(5, static_cast<long long>(reading.tailHash));
  if (reading.lastDay) put.Bind(6, *reading.lastDay);
  put.Step();
}

std::vector<DayTotals> HistoryStore::DailyTotals() {
  Statement select(Prepare("SELECT day, calls, sessions, bytes_in, bytes_out FROM days ORDER BY day"), *this);
  std::vector<DayTotals> days;
  while (select.Step()) {
    days.push_back({select.Integer(0), select.Integer(1), select.Integer(2), select.Integer(3), select.Integer(4)});
  }
  return days;
}

std::vector<MonthTotals> HistoryStore::MonthlyTotals() {
  std::vector<MonthTotals> months;
  for (const DayTotals& day : DailyTotals()) {
    CivilDate date = CivilFromDays(day.day);
    if (months.empty() || months.back().year != date.year || months.back().month != date.month) {
      months.push_back({date.year, date.month, 0, 0, 0, 0});
    }
    MonthTotals& month = months.back();
    month.calls = HeldSum(month.calls, day.calls);
    month.sessions = HeldSum(month.sessions, day.sessions);
    month.bytesIn = HeldSum(month.bytesIn, day.bytesIn);
    month.bytesOut = HeldSum(month.bytesOut, day.bytesOut);
  }
  return months;
}

HistorySummary HistoryStore::Summary() {
  HistorySummary summary;
  // On an empty table min and max are NULL, and total gives 0 where sum would give NULL.
  Statement days(Prepare("SELECT min(day), max(day), count(*), total(lines) FROM days"), *this);
  days.Step();
  if (!days.IsNull(0)) {
    summary.firstDay = days.Integer(0);
    summary.lastDay = days.Integer(1);
  }
  summary.days = days.Integer(2);
  summary.lines = days.Integer(3);
  std::unordered_set<std::string> links;
  // Unpacks the calls of every day, since the links are counted by distinct address; a damaged
  // list therefore ends the summary with an exception.
  for (long long day : DaysBetween(std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max())) {
    for (StoredCall& call : DayCalls(day)) {
      ++summary.calls;
      links.insert(std::move(call.address));
    }
  }
  summary.links = static_cast<long long>(links.size());
  // Counts the pages of the database, not the size of the WAL file beside it.
  Statement pages(Prepare("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size"), *this);
  pages.Step();
  summary.fileBytes = pages.Integer(0);
  return summary;
}

std::vector<std::string> HistoryStore::Check() {
  std::vector<std::string> faults;
  if (std::string cut = CutShortReason(db_, HostName(name_)); !cut.empty()) faults.push_back(cut);
  Statement integrity(Prepare("PRAGMA integrity_check"), *this);
  while (integrity.Step()) {
    std::string row = integrity.Text(0);
    if (row != "ok") faults.push_back(row);
  }
  if (!faults.empty()) return faults;
  Statement days(Prepare("SELECT day, size, crc, body, lines, sessions FROM days ORDER BY day"), *this);
  while (days.Step()) {
    const std::string date = FormatIsoDate(CivilFromDays(days.Integer(0)));
    std::optional<std::string> text = Expand(days.Text(3), static_cast<std::uint64_t>(days.Integer(1)));
    if (!text || Crc32(*text) != static_cast<std::uint32_t>(days.Integer(2)) ||
        static_cast<long long>(std::count(text->begin(), text->end(), '\n')) != days.Integer(4)) {
      faults.push_back("the lines of " + date + " do not unpack to what was stored");
    }
  }
  Statement calls(Prepare("SELECT day, sessions, call_count, call_list FROM days ORDER BY day"), *this);
  while (calls.Step()) {
    const long long day = calls.Integer(0);
    std::optional<std::vector<StoredCall>> list =
        calls.IsNull(3) ? std::vector<StoredCall>{} : UnpackCalls(day, calls.Text(3));
    if (!list) {
      faults.push_back("the calls of " + FormatIsoDate(CivilFromDays(day)) + " do not unpack to what was stored");
      continue;
    }
    // Each call of the list is one closed call that began that day: as many as the day's sessions.
    if (static_cast<long long>(list->size()) != calls.Integer(2) || calls.Integer(2) != calls.Integer(1)) {
      faults.push_back("the calls of " + FormatIsoDate(CivilFromDays(day)) + " do not match its sessions");
    }
  }
  return faults;
}

}  // namespace quilo
