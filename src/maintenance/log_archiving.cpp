#include "maintenance/log_archiving.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "host/process.hpp"
#include "host/replace.hpp"
#include "host/scratch_files.hpp"
#include "maintenance/archive_contents.hpp"
#include "maintenance/handover_record.hpp"
#include "maintenance/log_cutting.hpp"
#include "text/strings.hpp"

namespace {

using State = HandOverRecord::State;

// A record and the name of its file.
struct RecordFile {
  std::string name;
  HandOverRecord record;
};

// The archiver's directory as a prefix of its program names; an empty one leaves
// the names to be searched in PATH.
std::string ArchiverPrefix(std::string_view arcPath) {
  std::string prefix(TrimBlanks(arcPath));
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  return prefix;
}

// Runs the archiver's program with the words; nothing when there is none to run.
template <typename Result>
std::optional<Result> RunArchiverProgram(const MaintenanceSettings& settings, const Archiver& archiver,
                                         std::vector<std::string> arguments,
                                         std::optional<Result> (*run)(const std::vector<std::string>&)) {
  ArchiverProgram found = FindArchiverProgram(settings, archiver);
  if (found.program.empty()) return std::nullopt;
  arguments.insert(arguments.begin(), found.program);
  return run(arguments);
}

}  // namespace

ArchiverProgram FindArchiverProgram(const MaintenanceSettings& settings, const Archiver& archiver) {
  const std::string prefix = ArchiverPrefix(settings.arcPath);
  ArchiverProgram found;
  for (const std::string& program : archiver.programs) {
    std::vector<std::string> places =
        prefix.empty() ? ProgramPlaces(program) : std::vector<std::string>{HostName(prefix + program)};
    for (const std::string& place : places) {
      found.lookedAt.push_back(place);
      if (IsExecutableFile(place)) {
        found.program = place;
        return found;
      }
    }
  }
  return found;
}

std::string ArchiveName(const MaintenanceSettings& settings, const Archiver& archiver) {
  std::string name = settings.arcFile;
  std::string_view last = std::string_view(name).substr(name.find_last_of("\\/") == std::string::npos ? 0 : name.find_last_of("\\/") + 1);
  if (!FileExists(name) && last.find('.') == std::string_view::npos && FileExists(name + archiver.extension)) {
    name += archiver.extension;
  }
  return name;
}

namespace {

// What the archive already holds; nothing when it cannot be listed. An archive
// that does not exist yet holds nothing.
std::optional<std::vector<ArchiveEntry>> ArchiveContents(const MaintenanceSettings& settings, const Archiver& archiver) {
  std::string archive = ArchiveName(settings, archiver);
  if (!IdentityOf(archive)) return std::vector<ArchiveEntry>{};
  if (archiver.kind == "ZIP") return ListZipArchive(archive);
  std::vector<std::string> words = archiver.listWords;
  words.push_back(HostName(archive));
  std::optional<ProgramOutput> listing = RunArchiverProgram(settings, archiver, words, &RunProgramForOutput);
  if (!listing || listing->status != 0) return std::nullopt;
  return EntriesOfListing(archiver.kind, listing->out);
}

// True when the entry is the dated file already stored: a run killed after the
// archiver took it and before the file was removed.
bool StoredAlready(const MaintenanceSettings& settings, const Archiver& archiver, const ArchiveEntry& entry,
                   const std::string& dated) {
  FileDigest digest = DigestOf(dated);
  if (!entry.size || *entry.size != digest.size) return false;
  if (entry.crc) return *entry.crc == digest.crc;
  if (archiver.kind != "ARJ") return false;
  // The listing gives no CRC: the stored copy is taken out beside the file and compared.
  std::string out = CreateUniqueDirectory(settings.temp);
  bool same = false;
  std::optional<ProgramOutput> extracted = RunArchiverProgram(
      settings, archiver, {"e", "-y", HostName(ArchiveName(settings, archiver)), HostName(out) + "/", entry.name},
      &RunProgramForOutput);
  if (extracted && extracted->status == 0) {
    for (const std::string& copy : FilesNamed(out + "\\", "", "")) {
      FileDigest stored = DigestOf(copy);
      same = same || (stored.size == digest.size && stored.crc == digest.crc);
      RemoveFileIfPresent(copy);
    }
  }
  RemoveDirectory(out);
  return same;
}

bool RunArchiver(const MaintenanceSettings& settings, const Archiver& archiver, const std::string& dated) {
  std::vector<std::string> words = archiver.words;
  words.push_back(HostName(settings.arcFile));
  words.push_back(HostName(dated));
  std::optional<int> status = RunArchiverProgram(settings, archiver, words, &RunProgram);
  return status && *status == 0;
}

std::uint64_t Now() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

void Save(const RecordFile& file) { WriteFileDurably(file.name, FormatHandOverRecord(file.record)); }

// The file of the same stem as a record's: its new log and its pending old lines.
std::string Sibling(const std::string& record, std::string_view suffix) {
  return record.substr(0, record.size() - 4) + std::string(suffix);
}

std::vector<RecordFile> Records(const MaintenanceSettings& settings) {
  std::vector<RecordFile> records;
  for (const std::string& name : FilesNamed(settings.temp, "quilo", ".rec")) {
    // A record gets its content in one rename: an empty one was killed before it
    // named anything, and the files of its name were not made yet.
    if (FileSize(name) == 0 && !IdentityOf(Sibling(name, ".new")) && !IdentityOf(Sibling(name, ".old"))) {
      RemoveFile(name);
      continue;
    }
    std::optional<HandOverRecord> record = ParseHandOverRecord(ReadWholeFile(name));
    if (!record) {
      throw HostError("The hand-over record " + name +
                      " is damaged; the files it names stay in TEMP and the log was left as it is");
    }
    records.push_back(RecordFile{name, *record});
  }
  std::sort(records.begin(), records.end(),
            [](const RecordFile& a, const RecordFile& b) { return a.record.created < b.record.created; });
  return records;
}

[[noreturn]] void Unaccounted(const RecordFile& file) {
  throw HostError("The hand-over record " + file.name + " names files that are not there; they stay in TEMP");
}

// True for a record that stands for its dated file until the archiver has stored it.
bool AwaitsArchiver(const HandOverRecord& record) {
  return record.state == State::kDated || record.state == State::kArchiving;
}

// The old lines are in the dated file: the record now stands for that file,
// unless an earlier record already does. The pending file goes only after the
// record has stopped naming it, so that a kill in between leaves nothing unaccounted.
void MarkDated(RecordFile& file, const std::vector<RecordFile>& others) {
  for (const RecordFile& other : others) {
    if (other.name != file.name && AwaitsArchiver(other.record) &&
        StoredName(other.record.dated) == StoredName(file.record.dated) && other.record.handing.empty()) {
      RemoveFile(file.name);
      RemoveFileIfPresent(file.record.pending);
      return;
    }
  }
  file.record.state = State::kDated;
  Save(file);
  RemoveFileIfPresent(file.record.pending);
}

// Adds the pending old lines to the dated file: after a kept one from where it
// ended before, or as the dated file itself when there was none.
void JoinDatedFile(RecordFile& file, const std::vector<RecordFile>& others) {
  HandOverRecord& r = file.record;
  if (r.datedSize < 0) {
    // Without its pending file the old lines already stand under the dated name:
    // a kill came between that rename and the record's new state.
    if (IdentityOf(r.pending)) {
      RenameDurably(r.pending, r.dated);
    } else if (!IdentityOf(r.dated)) {
      Unaccounted(file);
    }
  } else {
    if (!IdentityOf(r.pending)) Unaccounted(file);
    if (!IdentityOf(r.dated) || FileSize(r.dated) < static_cast<std::uint64_t>(r.datedSize)) Unaccounted(file);
    TruncateFile(r.dated, static_cast<std::uint64_t>(r.datedSize));
    AppendFileDurably(r.pending, r.dated);
  }
  MarkDated(file, others);
}

// The name under which the record's dated file stands now.
std::string CurrentDatedName(const RecordFile& file) {
  const HandOverRecord& r = file.record;
  if (!r.handing.empty() && IdentityOf(r.handing)) return r.handing;
  if (IdentityOf(r.dated)) {
    if (!r.handing.empty()) RenameDurably(r.dated, r.handing);  // the rename that a kill cut off
    return r.handing.empty() ? r.dated : r.handing;
  }
  return "";
}

// Hands one dated file to the archiver, under a name the archive does not hold yet.
void HandOver(const MaintenanceSettings& settings, RecordFile& file) {
  std::string dated = CurrentDatedName(file);
  if (dated.empty()) {
    // Gone after the archiver was given it, or after its free name was chosen: the
    // archiver took it before the run was killed.
    if (file.record.state == State::kArchiving || !file.record.handing.empty()) {
      RemoveFile(file.name);
      return;
    }
    Unaccounted(file);
  }
  std::optional<Archiver> archiver = ArchiverOf(settings.arc);
  const std::string failed = "Archiver failed, old lines kept in " + dated;
  if (!archiver) throw HostError(failed);
  std::optional<std::vector<ArchiveEntry>> entries = ArchiveContents(settings, *archiver);
  if (!entries) throw HostError(failed);

  const std::string own = dated.substr(dated.find_last_of('\\') == std::string::npos ? 0 : dated.find_last_of('\\') + 1);
  std::vector<std::string> taken;
  bool clash = false;
  for (const ArchiveEntry& entry : *entries) {
    taken.push_back(StoredName(entry.name));
    if (StoredName(entry.name) != StoredName(own)) continue;
    if (StoredAlready(settings, *archiver, entry, dated)) {
      RemoveFile(dated);
      RemoveFile(file.name);
      return;
    }
    clash = true;
  }
  if (clash) {
    for (const std::string& name : FilesNamed(settings.temp, own.substr(0, own.find('.')), "")) {
      taken.push_back(StoredName(name));
    }
    std::optional<std::string> free = FreeDatedName(own, taken);
    if (!free) throw HostError(failed);
    file.record.handing = settings.temp + *free;
    Save(file);
    RenameDurably(dated, file.record.handing);
    dated = file.record.handing;
  }
  file.record.state = State::kArchiving;
  Save(file);
  if (!RunArchiver(settings, *archiver, dated)) {
    // Kept for a later run, which may add to it again.
    file.record.state = State::kDated;
    Save(file);
    throw HostError("Archiver failed, old lines kept in " + dated);
  }
  // A moving archiver has already taken the file away.
  RemoveFileIfPresent(dated);
  RemoveFile(file.name);
}

}  // namespace

void RecoverHandOvers(const MaintenanceSettings& settings) {
  std::vector<RecordFile> records = Records(settings);
  std::vector<std::string> named;
  for (RecordFile& file : records) {
    HandOverRecord& r = file.record;
    named.push_back(StoredName(r.fresh));
    if (AwaitsArchiver(r)) continue;
    std::optional<FileIdentity> now = IdentityOf(r.log);
    bool replaced = r.state == State::kReady && !(now && *now == FileIdentity{r.device, r.inode});
    if (replaced) {
      JoinDatedFile(file, records);
    } else {
      // The new log never took the log's name: its old lines are all still in the log.
      RemoveFileIfPresent(r.pending);
      RemoveFile(file.name);
    }
    RemoveFileIfPresent(r.fresh);
  }
  // New logs of a killed cut are copies of lines the log still holds.
  for (const std::string& fresh : FilesNamed(settings.temp, "quilo", ".new")) {
    if (std::find(named.begin(), named.end(), StoredName(fresh)) == named.end()) RemoveFileIfPresent(fresh);
  }
}

void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today, bool warnAfterTomorrow) {
  ConsoleLine("Creating temp file for archiving...");
  RecordFile file{CreateUniqueFile(settings.temp, ".rec"), HandOverRecord{}};
  HandOverRecord& r = file.record;
  r.created = Now();
  r.log = AbsolutePathOf(settings.log);
  r.dated = settings.temp + settings.dateTag + ".log";
  bool replaced = false;
  try {
    r.fresh = Sibling(file.name, ".new");
    r.pending = Sibling(file.name, ".old");
    Save(file);
    CreateNewFile(r.fresh);
    CreateNewFile(r.pending);
    TextWriter oldLines(r.pending, TextWriter::Mode::kAppend);
    SortedLog sorted = SortLogLines(settings.log, today, settings.arcDays, r.fresh, &oldLines);
    oldLines.Close();
    r.state = State::kReady;
    r.device = sorted.log->Identity().device;
    r.inode = sorted.log->Identity().inode;
    r.logSize = sorted.taken;
    r.datedSize = IdentityOf(r.dated) ? static_cast<std::int64_t>(FileSize(r.dated)) : -1;
    Save(file);
    PutNewLogInPlace(sorted, replaced);
    if (warnAfterTomorrow && sorted.afterTomorrow > 0) {
      ConsoleError(LinesAfterTomorrow(settings.log, sorted.afterTomorrow));
    }
  } catch (const HostError&) {
    // Until the new log is in place every old line is still in the log.
    try {
      if (!replaced) {
        RemoveFileIfPresent(Sibling(file.name, ".new"));
        RemoveFileIfPresent(Sibling(file.name, ".old"));
        RemoveFileIfPresent(file.name);
      }
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }

  std::vector<RecordFile> records = Records(settings);
  if (FileSize(r.pending) == 0) {
    RemoveFile(file.name);
    RemoveFile(r.pending);
  } else {
    JoinDatedFile(file, records);
  }

  ConsoleLine("Archiving...");
  for (RecordFile& waiting : Records(settings)) {
    if (AwaitsArchiver(waiting.record)) HandOver(settings, waiting);
  }
}
