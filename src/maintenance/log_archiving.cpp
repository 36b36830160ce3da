#include "maintenance/log_archiving.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "host/process.hpp"
#include "host/replace.hpp"
#include "host/working_files.hpp"
#include "maintenance/archive_contents.hpp"
#include "maintenance/handover_record.hpp"
#include "maintenance/log_sorting.hpp"
#include "maintenance/maintenance_error.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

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

// Runs the archiver's program with the words, within the archiver's time; its
// errors are captured among its output when `withErrors`.
LimitedRun RunArchiverProgram(const MaintenanceSettings& settings, const std::string& program,
                              std::vector<std::string> arguments, bool withErrors) {
  arguments.insert(arguments.begin(), program);
  return RunProgramWithLimit(arguments, settings.archiverSeconds, withErrors);
}

// Why a run of the archiver's program did not do its work, in a few words.
std::string WhyItFailed(const LimitedRun& run, const MaintenanceSettings& settings) {
  switch (run.end) {
    case LimitedRun::End::kExited: return "exit status " + std::to_string(run.status);
    case LimitedRun::End::kSignalled: return "killed by signal " + std::to_string(run.signalNumber);
    case LimitedRun::End::kTimedOut: {
      char minutes[32];
      std::snprintf(minutes, sizeof minutes, "%g", settings.archiverSeconds / 60);
      return std::string("still running after ARCTIME ") + minutes + " minutes, its processes were killed";
    }
    case LimitedRun::End::kInterrupted: return "ended by signal " + std::to_string(run.signalNumber);
    case LimitedRun::End::kNotStarted: return "could not be started: " + run.reason;
  }
  return "";
}

// The lines of what a program printed, without their line ends.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  for (std::string_view piece : SplitLines(output)) {
    std::string line(piece);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // A progress line drawn over itself shows its last state.
    if (std::size_t cr = line.rfind('\r'); cr != std::string::npos) line.erase(0, cr + 1);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// The archiver's own words when it failed: its last lines, on stderr before the failure.
void ShowFailedOutput(const std::string& output) {
  constexpr std::size_t kShown = 10;
  std::vector<std::string> lines = OutputLines(output);
  for (std::size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i) ConsoleError(lines[i]);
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
  std::string_view last =
      std::string_view(name).substr(name.find_last_of("\\/") == std::string::npos ? 0 : name.find_last_of("\\/") + 1);
  if (!FileExists(name) && last.find('.') == std::string_view::npos && FileExists(name + archiver.extension)) {
    name += archiver.extension;
  }
  return name;
}

namespace {

// What the archive holds, or why it could not be listed. An archive that does
// not exist yet holds nothing.
struct Contents {
  std::optional<std::vector<ArchiveEntry>> entries;
  std::string why;  ///< when there are no entries
};

// What the archive holds now: the listing made before the run when the file is
// as it was then (`fresh`: a listing of its own, after the archiver stored a file).
Contents ArchiveContents(const MaintenanceSettings& settings, const Archiver& archiver, const std::string& program,
                         bool fresh = false) {
  std::string archive = ArchiveName(settings, archiver);
  if (const std::optional<ArchiveListing>& listed = settings.archiveListing;
      !fresh && listed && listed->archive == archive && listed->version == VersionOf(archive)) {
    return Contents{listed->entries, listed->why};
  }
  if (!IdentityOf(archive)) return Contents{std::vector<ArchiveEntry>{}, ""};
  const std::string cannot = "ARCFILE " + HostName(archive) + " could not be listed: ";
  if (!FileExists(archive)) return Contents{std::nullopt, cannot + "it is not a regular file"};
  if (archiver.kind == "ZIP") {
    std::string reason;
    std::optional<std::vector<ArchiveEntry>> entries = ListZipArchive(archive, &reason);
    if (!entries) return Contents{std::nullopt, cannot + reason};
    return Contents{entries, ""};
  }
  std::vector<std::string> words = archiver.listWords;
  words.push_back(HostName(archive));
  LimitedRun listing = RunArchiverProgram(settings, program, words, false);
  if (listing.end == LimitedRun::End::kInterrupted) {
    throw EndedBySignal(listing.signalNumber, "Ended by signal " + std::to_string(listing.signalNumber) +
                                                  " while the archiver listed " + archive);
  }
  if (listing.end != LimitedRun::End::kExited || listing.status != 0) {
    return Contents{std::nullopt, cannot + program + ": " + WhyItFailed(listing, settings)};
  }
  return Contents{EntriesOfListing(archiver.kind, listing.output), ""};
}

}  // namespace

std::optional<ArchiveListing> ListArchive(const MaintenanceSettings& settings) {
  std::optional<Archiver> archiver = ArchiverOf(settings.arc);
  if (!archiver) return std::nullopt;
  ArchiverProgram program = FindArchiverProgram(settings, *archiver);
  if (program.program.empty()) return std::nullopt;
  // The version before the listing: a file changed meanwhile is listed again when it is used.
  const std::string archive = ArchiveName(settings, *archiver);
  ArchiveListing listing{archive, VersionOf(archive), {}, {}};
  Contents contents = ArchiveContents(settings, *archiver, program.program, true);
  listing.entries = std::move(contents.entries);
  listing.why = std::move(contents.why);
  return listing;
}

namespace {

// True when the entry is the file of the digest, as far as the listing tells:
// ZIP gives size and CRC, ARJ the size, the others the name alone. `byName`
// takes what the listing tells as enough; else a listing without a CRC does not
// do, and ARJ's stored copy is taken out beside the file and compared.
bool HoldsFile(const MaintenanceSettings& settings, const Archiver& archiver, const std::string& program,
               const ArchiveEntry& entry, const FileDigest& digest, bool byName) {
  if (!entry.size) return byName;
  if (*entry.size != digest.size) return false;
  if (entry.crc) return *entry.crc == digest.crc;
  if (byName) return true;
  if (archiver.kind != "ARJ") return false;
  std::string out = CreateUniqueDirectory(settings.temp);
  bool same = false;
  LimitedRun extracted = RunArchiverProgram(
      settings, program, {"e", "-y", HostName(ArchiveName(settings, archiver)), HostName(out) + "/", entry.name},
      false);
  if (extracted.end == LimitedRun::End::kExited && extracted.status == 0) {
    for (const std::string& copy : ListDirectory(out + "\\", "", "")) {
      FileDigest stored = DigestOf(copy);
      same = same || (stored.size == digest.size && stored.crc == digest.crc);
      RemoveFileIfPresent(copy);
    }
  }
  RemoveDirectory(out);
  if (extracted.end == LimitedRun::End::kInterrupted) {
    throw EndedBySignal(extracted.signalNumber, "Ended by signal " + std::to_string(extracted.signalNumber) +
                                                    " while the archiver took a file out of " + settings.arcFile);
  }
  return same;
}

std::uint64_t Now() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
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

// True for a record of the run's log: it names the log's path, or the file under
// the name it gives is the run's log now (a second name of one file). The device
// and inode of the log that a record read are no mark of its log once that file
// has been replaced: the number is free again, and the new log of another log that
// shares TEMP may get it. Another log that shares TEMP has its own records.
bool OfThisLog(const HandOverRecord& record, const std::string& logPath, const std::optional<FileIdentity>& log) {
  if (record.log == logPath) return true;
  return log && !record.log.empty() && IdentityOf(record.log) == log;
}

// The records of hand-overs and cuts in TEMP, oldest first: this log's, or with
// `others` those of the other logs that share TEMP. A record is known by the name
// that CreateUniqueFile gave it and by its first line: any other file of a name
// like it (a user's "quilo-session.rec") is not touched.
std::vector<RecordFile> Records(const MaintenanceSettings& settings, bool others = false) {
  const std::string logPath = AbsolutePathOf(settings.log);
  const std::optional<FileIdentity> log = IdentityOf(settings.log);
  std::vector<RecordFile> records;
  for (const std::string& name : ListDirectory(settings.temp, "quilo", ".rec")) {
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
      throw MaintenanceError("The hand-over record " + name +
                             " is damaged; the files it names stay in TEMP and the log was left as it is");
    }
    if (OfThisLog(*record, logPath, log) != others) records.push_back(RecordFile{name, *record});
  }
  std::sort(records.begin(), records.end(),
            [](const RecordFile& a, const RecordFile& b) { return a.record.created < b.record.created; });
  return records;
}

// "N old lines of LOG (dd mmm to dd mmm, B bytes)": what a record's pending file
// held, as far as the record says.
std::string OldLinesOf(const HandOverRecord& r) {
  std::string text = std::to_string(r.oldLines) + (r.oldLines == 1 ? " old line of " : " old lines of ") + r.log + " (";
  if (!r.oldFirst.empty()) text += r.oldFirst == r.oldLast ? r.oldFirst + ", " : r.oldFirst + " to " + r.oldLast + ", ";
  return text + std::to_string(r.oldBytes) + (r.oldBytes == 1 ? " byte)" : " bytes)");
}

// A record whose old lines are in no file of TEMP any more. The archive's
// listing tells whether they were stored before their file went (a run killed
// after the archiver took it): then, or when there were none, the record is
// done. Else which lines are missing is said once and the record goes, so that
// the nights after it go on. An archive that cannot be listed keeps the record
// for a later run.
void SettleVanished(const MaintenanceSettings& settings, const RecordFile& file) {
  const HandOverRecord& r = file.record;
  if (r.oldLines == 0) {
    RemoveRecord(file.name);
    return;
  }
  const std::string dated = r.handing.empty() ? r.dated : r.handing;
  std::string archive = settings.arcFile;
  Contents contents{std::nullopt, "ARC names none of RAR, ARJ, HA, ZIP, so ARCFILE cannot be listed"};
  if (std::optional<Archiver> archiver = ArchiverOf(settings.arc)) {
    archive = ArchiveName(settings, *archiver);
    const std::string program = FindArchiverProgram(settings, *archiver).program;
    if (!program.empty() || archiver->kind == "ZIP") {
      contents = ArchiveContents(settings, *archiver, program);
    } else {
      contents.why = archiver->kind + " is not found to list ARCFILE " + archive;
    }
  }
  const std::string lines =
      r.oldLines < 0 ? "the old lines of " + r.log + " that it names for " + dated : OldLinesOf(r) + " for " + dated;
  if (!contents.entries) {
    ConsoleWarning(file.name + ": " + lines + " are not in TEMP, and " + contents.why +
                   "; the record stays for a later run");
    return;
  }
  for (const ArchiveEntry& entry : *contents.entries) {
    if (StoredName(entry.name) == StoredName(dated)) {
      RemoveRecord(file.name);
      return;
    }
  }
  ConsoleWarning(file.name + ": " + lines + " are neither in " + archive + " nor in TEMP and are lost" +
                 (r.oldLines < 0 ? " (a record of an earlier version, which does not say how many: none after a "
                                   "night without old lines)"
                                 : "") +
                 "; the record is removed");
  RemoveRecord(file.name);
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
// ended before, or as the dated file itself when there is none.
void JoinDatedFile(const MaintenanceSettings& settings, RecordFile& file, const std::vector<RecordFile>& others) {
  HandOverRecord& r = file.record;
  if (!IdentityOf(r.pending)) {
    // Without its pending file the old lines already stand under the dated name
    // when a kill came between that rename and the record's new state.
    if (r.datedSize < 0 && IdentityOf(r.dated)) {
      MarkDated(file, others);
    } else {
      SettleVanished(settings, file);
    }
    return;
  }
  if (!IdentityOf(r.dated)) {
    RenameDurably(r.pending, r.dated);
  } else {
    // Bytes beyond the size that the dated file had are an append that a kill cut short.
    if (r.datedSize >= 0 && FileSize(r.dated) > static_cast<std::uint64_t>(r.datedSize)) {
      TruncateFile(r.dated, static_cast<std::uint64_t>(r.datedSize));
    }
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

// The name of a dated file's second name while the archiver has it: a moving
// archiver that takes the file away without storing it does not take the lines.
std::string KeptName(const RecordFile& file) { return Sibling(file.name, ".kept"); }

// The dated file under its current name again, from its second name, when the
// archiver took it away; the second name goes.
void TakeBack(const RecordFile& file, const std::string& dated) {
  const std::string kept = KeptName(file);
  if (!IdentityOf(kept)) return;
  if (IdentityOf(dated)) {
    RemoveFile(kept);
  } else {
    RenameDurably(kept, dated);
  }
}

// Hands one dated file to the archiver, under a name the archive does not hold
// yet, and sees it stored before the file goes.
void HandOver(const MaintenanceSettings& settings, RecordFile& file) {
  // A run killed while the archiver had the file left its second name.
  TakeBack(file, file.record.handing.empty() ? file.record.dated : file.record.handing);
  std::string dated = CurrentDatedName(file);
  if (dated.empty()) {
    // Gone: stored by a run killed after the archiver took it, or lost.
    SettleVanished(settings, file);
    return;
  }
  // The file that holds the lines when the hand-over fails: its free name of the day once it has one.
  auto failed = [&dated] { return "Archiver failed, old lines kept in " + HostName(dated) + ": "; };
  std::optional<Archiver> archiver = ArchiverOf(settings.arc);
  if (!archiver) throw MaintenanceError(failed() + "ARC names none of RAR, ARJ, HA, ZIP");
  ArchiverProgram program = FindArchiverProgram(settings, *archiver);
  if (program.program.empty()) {
    std::string places;
    for (const std::string& place : program.lookedAt) places += (places.empty() ? "" : ", ") + place;
    throw MaintenanceError(failed() + archiver->kind + " not found: looked for " + places);
  }
  Contents before = ArchiveContents(settings, *archiver, program.program);
  if (!before.entries) throw MaintenanceError(failed() + before.why);

  const FileDigest digest = DigestOf(dated);
  // The dated file's directory and its own name there, TEMP's start of a name included.
  const std::string directory(DirectoryPartOf(dated));
  const std::string own = dated.substr(directory.size());
  std::vector<std::string> taken;
  bool clash = false;
  for (const ArchiveEntry& entry : *before.entries) {
    taken.push_back(StoredName(entry.name));
    if (StoredName(entry.name) != StoredName(own)) continue;
    if (HoldsFile(settings, *archiver, program.program, entry, digest, false)) {
      // Stored by a run killed before the file was removed.
      RemoveFile(dated);
      RemoveRecord(file.name);
      return;
    }
    clash = true;
  }
  if (clash) {
    for (const std::string& name : ListDirectory(directory, own.substr(0, own.rfind('.')), "")) {
      taken.push_back(StoredName(name));
    }
    std::optional<std::string> free = FreeDatedName(own, taken);
    if (!free) throw MaintenanceError(failed() + "the archive holds all 99 other names of " + own);
    file.record.handing = directory + *free;
    Save(file);
    RenameDurably(dated, file.record.handing);
    dated = file.record.handing;
  }
  const std::string stored = StoredName(dated);
  LinkFile(dated, KeptName(file));
  file.record.state = State::kArchiving;
  Save(file);

  std::vector<std::string> words = archiver->words;
  words.push_back(HostName(settings.arcFile));
  words.push_back(HostName(dated));
  LimitedRun run = RunArchiverProgram(settings, program.program, words, true);
  std::string why;
  if (run.end != LimitedRun::End::kExited || run.status != 0) {
    why = program.program + ": " + WhyItFailed(run, settings);
  } else {
    // An archiver's word that it stored the file is taken only from the archive itself.
    Contents after = ArchiveContents(settings, *archiver, program.program, true);
    bool held = false;
    for (const ArchiveEntry& entry : after.entries ? *after.entries : std::vector<ArchiveEntry>{}) {
      held = held ||
             (StoredName(entry.name) == stored && HoldsFile(settings, *archiver, program.program, entry, digest, true));
    }
    if (!after.entries) {
      why = program.program + " exited 0, but " + after.why;
    } else if (!held) {
      why = program.program + " exited 0, but " + ArchiveName(settings, *archiver) + " does not hold " +
            dated.substr(dated.find_last_of('\\') + 1);
    }
  }
  if (!why.empty()) {
    // Kept for a later run, which may add to it again.
    TakeBack(file, dated);
    file.record.state = State::kDated;
    Save(file);
    if (run.end == LimitedRun::End::kInterrupted) {
      throw EndedBySignal(run.signalNumber, "Ended by signal " + std::to_string(run.signalNumber) +
                                                " while the archiver ran; old lines kept in " + HostName(dated));
    }
    ShowFailedOutput(run.output);
    throw MaintenanceError(failed() + why);
  }
  for (const std::string& line : OutputLines(run.output)) ConsoleLine(line);
  // A moving archiver has already taken the file away.
  RemoveFileIfPresent(dated);
  RemoveFile(KeptName(file));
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
    if (!free) throw MaintenanceError("No free name of the day for the old lines in TEMP; the log was left as it is");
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
      JoinDatedFile(settings, file, records);
    } else {
      // The new log never took the log's name: its old lines are all still in the log.
      if (!r.pending.empty()) RemoveFileIfPresent(r.pending);
      RemoveRecord(file.name);
    }
  }
}

void ArchiveLog(const MaintenanceSettings& settings, const CivilDate& today, long long days) {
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
    SortedLog sorted = SortLogLines(settings.log, today, days, r.fresh, &oldLines, !settings.lateNewestSaid);
    oldLines.Close();
    r.state = State::kReady;
    r.device = sorted.log->Identity().device;
    r.inode = sorted.log->Identity().inode;
    r.logSize = sorted.taken;
    r.datedSize = IdentityOf(r.dated) ? static_cast<std::int64_t>(FileSize(r.dated)) : -1;
    r.oldLines = sorted.removed;
    r.oldBytes = static_cast<std::int64_t>(FileSize(r.pending));
    r.oldFirst = sorted.firstRemoved;
    r.oldLast = sorted.lastRemoved;
    Save(file);
    PutNewLogInPlace(sorted, replaced);
    for (const std::string& warning : sorted.warnings) ConsoleWarning(warning);
  } catch (...) {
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
    JoinDatedFile(settings, file, records);
  }

  ConsoleLine("Archiving...");
  for (RecordFile& waiting : Records(settings)) {
    if (AwaitsArchiver(waiting.record)) HandOver(settings, waiting);
  }
}

}  // namespace quilo
