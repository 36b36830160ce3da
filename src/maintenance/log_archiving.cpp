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

// A record goes with the file that its rewrite left, if a kill came in between.
void RemoveRecord(const std::string& name) {
  RemoveFileIfPresent(name + ".new");
  RemoveFile(name);
}

// True for a record of the run's log: the log it read (until the new log took its
// name), or the log's name (after that). Another log that shares TEMP has its own records.
bool OfThisLog(const HandOverRecord& record, const std::string& logPath, const std::optional<FileIdentity>& log) {
  return record.log == logPath || (log && *log == FileIdentity{record.device, record.inode});
}

// The records of hand-overs and cuts in TEMP, oldest first: this log's, or with
// `others` those of the other logs that share TEMP. A record is known by the name
// that CreateUniqueFile gave it and by its first line: any other file of a name
// like it (a user's "quilo-session.rec") is not touched.
std::vector<RecordFile> Records(const MaintenanceSettings& settings, bool others = false) {
  const std::string logPath = AbsolutePathOf(settings.log);
  const std::optional<FileIdentity> log = IdentityOf(settings.log);
  std::vector<RecordFile> records;
  for (const std::string& name : FilesNamed(settings.temp, "quilo", ".rec")) {
    if (!IsUniqueName(std::string_view(name).substr(settings.temp.size()), ".rec")) continue;
    std::string text = ReadWholeFile(name);
    // A record gets its content in one rename: an empty one was killed before it
    // named anything, and the files of its name were not made yet.
    if (text.empty() && !IdentityOf(Sibling(name, ".new")) && !IdentityOf(Sibling(name, ".old"))) {
      RemoveRecord(name);
      continue;
    }
    if (!text.empty() && !BeginsHandOverRecord(text)) continue;
    std::optional<HandOverRecord> record = ParseHandOverRecord(text);
    if (!record) {
      throw HostError("The hand-over record " + name +
                      " is damaged; the files it names stay in TEMP and the log was left as it is");
    }
    if (OfThisLog(*record, logPath, log) != others) records.push_back(RecordFile{name, *record});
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
      RemoveRecord(file.name);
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
      RemoveRecord(file.name);
      return;
    }
    Unaccounted(file);
  }
  std::optional<Archiver> archiver = ArchiverOf(settings.arc);
  const std::string failed = "Archiver failed, old lines kept in " + dated;
  if (!archiver) throw HostError(failed);
  std::optional<std::vector<ArchiveEntry>> entries = ArchiveContents(settings, *archiver);
  if (!entries) throw HostError(failed);

  // The dated file's directory and its own name there, TEMP's start of a name included.
  const std::string directory(DirectoryPartOf(dated));
  const std::string own = dated.substr(directory.size());
  std::vector<std::string> taken;
  bool clash = false;
  for (const ArchiveEntry& entry : *entries) {
    taken.push_back(StoredName(entry.name));
    if (StoredName(entry.name) != StoredName(own)) continue;
    if (StoredAlready(settings, *archiver, entry, dated)) {
      RemoveFile(dated);
      RemoveRecord(file.name);
      return;
    }
    clash = true;
  }
  if (clash) {
    for (const std::string& name : FilesNamed(directory, own.substr(0, own.rfind('.')), "")) {
      taken.push_back(StoredName(name));
    }
    std::optional<std::string> free = FreeDatedName(own, taken);
    if (!free) throw HostError(failed);
    file.record.handing = directory + *free;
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
  RemoveRecord(file.name);
}

// The dated file that takes this run's old lines: the day's name, unless TEMP
// holds a file of that name that a record of another log names (its kept dated
// file): that one is left alone, and the old lines take the next free name of the day.
std::string DatedFileFor(const MaintenanceSettings& settings) {
  const std::vector<RecordFile> others = Records(settings, true);
  std::string dated = settings.temp + settings.dateTag + ".log";
  const std::string directory(DirectoryPartOf(dated));
  const std::string own = dated.substr(directory.size());
  std::vector<std::string> taken;
  for (;;) {
    if (!NameExists(dated)) return dated;
    const std::optional<FileIdentity> present = IdentityOf(dated);
    // Anything but a plain file under the name (a link, say) is not this run's to write to.
    bool foreign = !IsPlainFile(dated);
    for (const RecordFile& file : others) {
      for (const std::string& name : {file.record.dated, file.record.handing}) {
        foreign = foreign || (!name.empty() && IdentityOf(name) == present);
      }
    }
    if (!foreign) return dated;
    taken.push_back(StoredName(dated));
    std::optional<std::string> free = FreeDatedName(own, taken);
    if (!free) throw HostError("No free name of the day for the old lines in TEMP; the log was left as it is");
    dated = directory + *free;
  }
}

}  // namespace

void RecoverHandOvers(const MaintenanceSettings& settings) {
  std::vector<RecordFile> records = Records(settings);
  for (RecordFile& file : records) {
    HandOverRecord& r = file.record;
    if (AwaitsArchiver(r)) continue;
    std::optional<FileIdentity> now = IdentityOf(r.log);
    bool replaced = r.state == State::kReady && !(now && *now == FileIdentity{r.device, r.inode});
    // Once in the log's place the new log has no name of its own in TEMP; before
    // that it is a copy of lines the log still holds. Each file goes before the
    // record that names it, so that a kill in between leaves nothing unnamed.
    RemoveFileIfPresent(r.fresh);
    if (replaced) {
      JoinDatedFile(file, records);
    } else {
      // The new log never took the log's name: its old lines are all still in the log.
      if (!r.pending.empty()) RemoveFileIfPresent(r.pending);
      RemoveRecord(file.name);
    }
  }
}

void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today, bool warnAfterTomorrow) {
  ConsoleLine("Creating temp file for archiving...");
  const std::string dated = DatedFileFor(settings);
  RecordFile file{CreateUniqueFile(settings.temp, ".rec"), HandOverRecord{}};
  HandOverRecord& r = file.record;
  r.created = Now();
  r.log = AbsolutePathOf(settings.log);
  r.dated = dated;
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
        RemoveFileIfPresent(file.name + ".new");
        RemoveFileIfPresent(file.name);
      }
    } catch (const HostError&) {
      // the first failure is the one the run reports
    }
    throw;
  }

  std::vector<RecordFile> records = Records(settings);
  if (FileSize(r.pending) == 0) {
    RemoveFile(r.pending);
    RemoveRecord(file.name);
  } else {
    JoinDatedFile(file, records);
  }

  ConsoleLine("Archiving...");
  for (RecordFile& waiting : Records(settings)) {
    if (AwaitsArchiver(waiting.record)) HandOver(settings, waiting);
  }
}
