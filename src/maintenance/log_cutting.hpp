#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/files.hpp"
#include "host/log_file.hpp"
#include "maintenance/log_maintenance.hpp"

/// The log read through and its lines sorted by date: the new log waits in
/// `fresh`, and the lines older than the cutoff went to the old lines' file.
struct SortedLog {
  std::unique_ptr<LogReader> log;  ///< the log as it was read, still open
  std::string fresh;               ///< the new log in TEMP
  std::uint64_t taken = 0;         ///< bytes of the log read as complete lines
};

/// Reads the log and writes its lines dated `today` or in the `days` days before
/// it to `fresh`, the older ones to `oldLines` (dropped when it is null), every
/// line byte for byte with its own line end; bytes after the last line end are
/// left for the replacement to carry over. Both files are on the disk at return.
SortedLog SortLogLines(const std::string& logName, const CivilDate& today, long long days, const std::string& fresh,
                       TextWriter* oldLines);

/// Puts the new log in the log's place, unless another process keeps the log
/// open for writing (then HostError). Until `replaced` is set the log is as it was.
void PutNewLogInPlace(SortedLog& sorted, bool& replaced);

/// Cuts the log down to the lines of `today` and the CUTLOG days before it.
void CutLog(const MaintenanceSettings& settings, const CivilDate& today);
