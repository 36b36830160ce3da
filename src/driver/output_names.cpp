#include "driver/output_names.hpp"

#include <optional>

#include "host/files.hpp"
#include "host/host_error.hpp"
#include "maintenance/archive_contents.hpp"
#include "maintenance/log_maintenance.hpp"
#include "settings/settings.hpp"

namespace {

std::string Described(const NamedFile& file) {
  return file.name == file.setting ? file.setting : file.setting + " (" + file.name + ")";
}

[[noreturn]] void Clash(const NamedFile& output, const NamedFile& other) {
  std::string both = output.name == other.name
                         ? output.setting + " and " + other.setting + " both name " + output.name
                         : Described(output) + " and " + Described(other) + " name the same file";
  throw HostError(both + "; nothing was written");
}

// The joined report is put together from the reports before it is written, so
// it may take the place of one of them.
bool MayShare(const NamedFile& a, const NamedFile& b) {
  auto isReport = [](const NamedFile& file) { return file.setting.starts_with("OUTSTAT"); };
  return (a.setting == "ALLSTAT" && isReport(b)) || (b.setting == "ALLSTAT" && isReport(a));
}

}  // namespace

WorkingFiles WorkingFilesOf(const RunSettings& run) {
  return WorkingFiles{ScratchName(run, "quilo.tmp"), ScratchName(run, "quilo.lnk"), ScratchName(run, "quilox.ttt")};
}

std::vector<NamedFile> OutputFiles(const RunSettings& run) {
  std::vector<NamedFile> outputs;
  for (int report = 1; report <= 7; ++report) {
    // A report switched off is not written at all.
    if (!ReportSwitchedOff(run.settings, report)) {
      outputs.push_back({std::string(KeywordOf(ReportSlot(report))), run.settings.slot[ReportSlot(report)]});
    }
  }
  for (int slot : {kAllStat, kHtmlStat}) {
    if (!run.settings.slot[slot].empty()) outputs.push_back({std::string(KeywordOf(slot)), run.settings.slot[slot]});
  }
  return outputs;
}

std::vector<NamedFile> GuardedFiles(const RunSettings& run) {
  const Settings& settings = run.settings;
  std::vector<NamedFile> guarded = {{"LOG", settings.slot[kLog]}, {"QUILO.CFG", "QUILO.CFG"}};
  const std::string& archive = settings.slot[kArcFile];
  if (!archive.empty()) {
    guarded.push_back({"ARCFILE", archive});
    // An archiver adds its extension to a name without one.
    std::optional<Archiver> archiver = ArchiverOf(settings.slot[kArc]);
    std::size_t last = archive.find_last_of("\\/");
    if (archiver && archive.find('.', last == std::string::npos ? 0 : last + 1) == std::string::npos) {
      guarded.push_back({"ARCFILE", archive + archiver->extension});
    }
  }
  const WorkingFiles working = WorkingFilesOf(run);
  for (const std::string& name : {working.window, working.transfers, working.view}) guarded.push_back({"TEMP", name});
  if (MaintenanceDays(settings.slot[kArcLog]) > 0) guarded.push_back({"TEMP", ScratchName(run, run.dateTag + ".log")});
  return guarded;
}

void ExpectSeparateOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& guarded) {
  std::vector<FilePlace> places;
  for (const NamedFile& output : outputs) places.push_back(PlaceOf(output.name));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (!MayShare(outputs[j], outputs[i]) && SameFile(places[j], places[i])) Clash(outputs[i], outputs[j]);
    }
  }
  for (const NamedFile& file : guarded) {
    const FilePlace place = PlaceOf(file.name);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (SameFile(places[i], place)) Clash(outputs[i], file);
    }
  }
}
