#include "maintenance/log_cutting.hpp"

#include <chrono>
#include <cstdint>
#include <string>

#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "host/working_files.hpp"
#include "maintenance/handover_record.hpp"
#include "maintenance/log_sorting.hpp"

namespace quilo {

void CutLog(const MaintenanceSettings& settings, const CivilDate& today) {
  ConsoleLine("Cutting logfile...");
  // A record names the new log until it is in the log's place, so that the next
  // run clears away what a kill in between left in TEMP, and nothing else.
  const std::string record = CreateUniqueFile(settings.temp, ".rec");
  HandOverRecord cut;
  cut.created = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  cut.log = AbsolutePathOf(settings.log);
  cut.fresh = record.substr(0, record.size() - 4) + ".new";
  bool replaced = false;
  try {
    WriteFileDurably(record, FormatHandOverRecord(cut));
    CreateNewFile(cut.fresh);
    SortedLog sorted =
        SortLogLines(settings.log, today, settings.cutDays, cut.fresh, nullptr, !settings.lateNewestSaid);
    PutNewLogInPlace(sorted, replaced);
    for (const std::string& warning : sorted.warnings) ConsoleWarning(warning);
  } catch (...) {
    try {
      if (!replaced) RemoveFileIfPresent(cut.fresh);
      RemoveFileIfPresent(record + ".new");
      RemoveFileIfPresent(record);
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }
  RemoveFile(record);
}

}  // namespace quilo
