#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo {

/// What a run would find wrong with the history store of the name for the log
/// `logName`, read without writing anything: what StoreRefusal finds (no SQLite
/// file, another program's file, a newer schema, cut short, another log's store)
/// and damage that SQLite's quick check finds. Empty when it is sound, and when
/// there is none yet or it is empty (a run makes it). `busyNow`: a store that
/// another run is adding to throws BusyError at once, where a run would wait for it.
std::string HistoryStoreProblem(std::string_view name, std::string_view logName, bool busyNow);

/// The first day up to `last` that the history store of the name holds, read
/// without writing anything (no journal made beside it); nothing when there is no
/// store yet, it holds no such day, or it cannot be read.
std::optional<long long> FirstStoredDay(std::string_view name, long long last);

}  // namespace quilo
