#pragma once

#include <string>
#include <string_view>

namespace quilo {

/// What a run would find wrong with the history store of the name, read without
/// writing anything (no journal is made beside it): no SQLite file, another
/// program's file, a newer schema, damage that SQLite's quick check finds. Empty
/// when it is sound, and when there is none yet or it is empty (a run makes it).
/// `busyNow`: a store that another run is adding to throws BusyError at once,
/// where a run would wait for it.
std::string HistoryStoreProblem(std::string_view name, bool busyNow);

}  // namespace quilo
