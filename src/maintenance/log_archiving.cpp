#include "maintenance/log_archiving.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/process.hpp"
#include "host/replace.hpp"
#include "maintenance/log_cutting.hpp"
#include "text/strings.hpp"

namespace {

// One archiver: its program names in the order tried, and the words before the archive.
struct Archiver {
  std::vector<std::string> programs;
  std::vector<std::string> words;
};

std::optional<Archiver> ArchiverOf(std::string_view arc) {
  std::string kind = UpperAscii(TrimBlanks(arc));
  if (kind == "RAR") return Archiver{{"rar.exe", "rar"}, {"mf", "-ep"}};
  if (kind == "ARJ") return Archiver{{"arj.exe", "arj"}, {"m"}};
  if (kind == "HA") return Archiver{{"ha.exe", "ha"}, {"aem"}};
  // Info-ZIP's zip takes the same "-m archive file" as pkzip.
  if (kind == "ZIP") return Archiver{{"pkzip.exe", "pkzip", "zip"}, {"-m"}};
  return std::nullopt;
}

// The archiver's directory as a prefix of its program names; an empty one leaves
// the names to be searched in PATH.
std::string ArchiverPrefix(std::string_view arcPath) {
  std::string prefix(TrimBlanks(arcPath));
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  return prefix;
}

// True when an archiver ran and took the dated file into the archive.
bool RunArchiver(const MaintenanceSettings& settings, const std::string& dated) {
  std::optional<Archiver> archiver = ArchiverOf(settings.arc);
  if (!archiver) return false;
  std::string prefix = ArchiverPrefix(settings.arcPath);
  std::vector<std::string> arguments{""};
  arguments.insert(arguments.end(), archiver->words.begin(), archiver->words.end());
  arguments.push_back(HostName(settings.arcFile));
  arguments.push_back(HostName(dated));
  for (const std::string& program : archiver->programs) {
    arguments[0] = prefix.empty() ? program : HostName(prefix + program);
    if (std::optional<int> status = RunProgram(arguments)) return *status == 0;
  }
  return false;
}

}  // namespace

void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today) {
  ConsoleLine("Creating temp file for archiving...");
  const std::string dated = settings.temp + settings.dateTag + ".log";
  // Old lines of an earlier run whose archiver failed stay in front of today's.
  const std::uint64_t earlier = FileSize(dated);
  bool replaced = false;
  try {
    TextWriter oldLines(dated, TextWriter::Mode::kAppend);
    RewriteLog(settings, today, MaintenanceDays(settings.arcLog), &oldLines, replaced);
    oldLines.Close();
  } catch (const HostError&) {
    // While the log still holds this run's old lines, the dated file must not hold them too.
    if (!replaced) {
      try {
        if (earlier == 0) {
          RemoveFileIfPresent(dated);
        } else {
          TruncateFile(dated, earlier);
        }
      } catch (const HostError&) {
        // the first failure is the one the run reports
      }
    }
    throw;
  }

  ConsoleLine("Archiving...");
  if (FileSize(dated) == 0) {
    RemoveFileIfPresent(dated);
    return;
  }
  bool archived = false;
  try {
    archived = RunArchiver(settings, dated);
  } catch (const HostError&) {
    // a name that cannot be handed over leaves the lines where they are
  }
  if (!archived) throw HostError("Archiver failed, old lines kept in " + dated);
  // A moving archiver has already taken the file away.
  RemoveFileIfPresent(dated);
}
