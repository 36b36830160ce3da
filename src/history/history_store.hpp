#pragma once

// The history store: one SQLite file that keeps every line of the log once,
// by the day it belongs to, so that the report window can be read after the
// log was cut. A day's lines are one zstd-packed text; beside them stand
// what the day's calls add up to and the list of its calls. Every value goes
// into a statement bound, never pasted into its text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quilo {

/// The schema that this program writes and reads, kept in the file's user_version.
/// A store of schema 1 is converted by the first run that adds to it.
inline constexpr int kHistorySchema = 2;

/// What the calls of one day add up to; a call belongs to the day it started.
struct DayTotals {
  long long day = 0;       ///< days since 1970-01-01
  long long calls = 0;     ///< dial attempts outside calls
  long long sessions = 0;  ///< calls closed by their call-end line
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// What the calls of one month add up to.
struct MonthTotals {
  int year = 0;
  int month = 0;  ///< 1..12
  long long calls = 0;
  long long sessions = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// A closed call of the index: enough to count and find it.
struct StoredCall {
  long long day = 0;       ///< the day of its call-start line
  std::string startClock;  ///< hh:mm:ss of its call-start line
  std::string address;     ///< as its call-end line gives it
  int direction = 0;       ///< 1 incoming, 2 outgoing
  long long bytesIn = 0;
  long long bytesOut = 0;
};

/// How far the store has read its log: the next run goes on from there when the
/// file is the same one and the bytes before the offset are unchanged. A store
/// keeps the lines of one log, whose name and file its first reading records.
struct LogReading {
  std::string log;  ///< the log's absolute name
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t offset = 0;          ///< the end of the last complete line stored
  std::uint32_t tailHash = 0;        ///< CRC-32 of the bytes before the offset (kHashedBytes at most)
  std::optional<long long> lastDay;  ///< the day of the last dated line before the offset
  friend bool operator==(const LogReading&, const LogReading&) = default;
};

/// How many bytes before a reading's offset its hash covers.
inline constexpr std::uint64_t kHashedBytes = 64 * 1024;

/// A day's lines as the store keeps them, packed.
struct PackedDay {
  long long day = 0;
  std::uint64_t size = 0;  ///< bytes of the unpacked text
  std::uint32_t crc = 0;   ///< CRC-32 of the unpacked text
  std::string packed;
  std::string store;    ///< the store's name, for the message of a damaged day
  long long lines = 0;  ///< how many lines the text holds
};

/// The day's lines packed as the store keeps them (each ended by LF). Any thread may pack.
PackedDay PackDay(long long day, std::string_view lines);

/// The totals and the calls of a day, the list packed as the store keeps it.
struct DayIndex {
  DayTotals totals;
  long long callCount = 0;  ///< the closed calls of the list
  bool openCall = false;    ///< a call that began that day had no call-end line yet
  std::string packedCalls;
};

/// The day's index as PutDayIndex writes it. Any thread may pack.
DayIndex IndexDay(const DayTotals& totals, const std::vector<StoredCall>& calls, bool openCall);

/// The day's text, unpacked into the memory of `text`; throws HostError when it
/// does not unpack to what was stored.
std::string UnpackDay(const PackedDay& packed, std::string text = {});

/// True when the store's WAL journal stands beside it: a run has it open, or left it.
bool StoreHasJournal(const std::string& path);

/// Opens the store's file at the host path for reading only, making no journal
/// beside it: a store that no run has open (no journal there) is read as a file
/// that does not change. Gives sqlite3_open_v2's result; `db` is to be closed.
int OpenStoreToRead(const std::string& path, sqlite3** db);

/// Why a run that adds the lines of the log `logName` must not use the store
/// `storeName` (not a SQLite file, not a store of Quilo, a newer schema, cut
/// short, or the store of another log), as the text after the store's name in
/// the refusal; empty when it may (also when there is no store yet). The file is
/// only read, and left as it is. With no `logName` the log is not judged.
std::string StoreRefusal(std::string_view storeName, std::string_view logName = {});

/// Why a store that has read its log as `readings` says must not take the lines
/// of the log at the absolute path `logPath` (the file `device`, `inode` now);
/// empty when they are its own log's (the same name, or the same file under a new name).
std::string OtherLogReason(const std::vector<LogReading>& readings, std::string_view logPath, std::uint64_t device,
                           std::uint64_t inode);

/// What --history shows.
struct HistorySummary {
  std::optional<long long> firstDay;
  std::optional<long long> lastDay;
  long long days = 0;
  long long lines = 0;
  long long calls = 0;
  long long links = 0;
  long long fileBytes = 0;
};

/// An open store. A failure of any operation throws HostError naming the file
/// and SQLite's reason ("database is locked", "file is not a database" ...).
class HistoryStore {
 public:
  enum class Access { kAdd, kRead };
  /// Opens the store (creating it when adding and it is absent or empty) and checks
  /// its schema; a locked store is waited for up to `waitSeconds`. Read, it takes no
  /// change, and once closed leaves no WAL or shared-memory file beside it. A store of an
  /// older schema is refused for reading; for adding, its conversion begins the
  /// transaction that Begin would, and the days to count again are UncountedDays.
  /// A store that is to take the lines of `logName` is first judged read-only
  /// (StoreRefusal), so that a file refused is left byte for byte as it was.
  HistoryStore(std::string_view name, Access access, double waitSeconds, std::string_view logName = {});
  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  /// Starts the one transaction of a run's additions, taking the write lock.
  void Begin();
  /// Makes the additions lasting; without it the store drops them when closed.
  void Commit();

  /// The day's lines (each ended by LF), or nothing when the day is not stored.
  std::optional<std::string> DayLines(long long day);
  /// The size and CRC-32 of the day's text, or nothing when the day is not stored.
  std::optional<std::pair<std::uint64_t, std::uint32_t>> DayDigest(long long day);
  /// The day's lines still packed, or nothing when the day is not stored.
  std::optional<PackedDay> PackedDayLines(long long day);
  /// Replaces the day's lines.
  void PutDayLines(long long day, std::string_view lines);
  /// Replaces the day's lines by lines packed already (PackDay).
  void PutPackedDay(const PackedDay& packed);
  /// The stored days from `first` to `last`, ascending.
  std::vector<long long> DaysBetween(long long first, long long last);
  /// Replaces the day's totals and its calls; `openCall`: a call that began that
  /// day had no call-end line yet, so the next day's lines may change them.
  void PutDayIndex(const DayTotals& totals, const std::vector<StoredCall>& calls, bool openCall = false);
  /// Replaces the day's totals and its calls by an index packed already (IndexDay).
  void PutDayIndex(const DayIndex& index);
  /// The stored days whose calls are not counted yet (a store converted from an older schema), ascending.
  std::vector<long long> UncountedDays();
  /// True when the day is stored and a call of it was open when it was counted (or it never was).
  bool DayHasOpenCall(long long day);
  /// The day's calls, in the order they began.
  std::vector<StoredCall> DayCalls(long long day);

  /// How far the store's log has been read: one reading, or none before the
  /// first addition (a store of an older Quilo may hold one for each log it read).
  std::vector<LogReading> Readings();
  /// Records how far the log has been read, in place of every earlier reading.
  void PutReading(const LogReading& reading);

  /// The totals of every stored day, ascending.
  std::vector<DayTotals> DailyTotals();
  /// The totals of every month that holds a stored day, ascending.
  std::vector<MonthTotals> MonthlyTotals();

  HistorySummary Summary();
  /// SQLite's integrity check and the store's own keys: each day's text whole and
  /// its calls as many as its sessions. Empty when all is sound, else what is not.
  std::vector<std::string> Check();

  const std::string& Name() const { return name_; }

 private:
  [[noreturn]] void Fail(std::string_view what) const;
  void Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void CheckSchema(Access access, double waitSeconds);
  void UseWalJournal(double waitSeconds);

  std::string name_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace quilo
