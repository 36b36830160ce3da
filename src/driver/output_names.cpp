/*
 * Lists the files that a run writes, those that no result may replace and the directory that it
 * swaps as a whole, and refuses settings under which they collide. The lists are built from the
 * settled RunSettings as NamedFile entries, so that a refusal can name the keyword and its line.
 * The two Expect functions then compare them, one by whole path and one by FilePlace, and throw
 * SettingsError at the first collision. Their messages say that nothing was written, so both must
 * run before any output is opened.
 */
#include "driver/output_names.hpp"

#include <optional>

#include "host/files.hpp"
#include "maintenance/archive_contents.hpp"
#include "reports/web/web_site.hpp"
#include "settings/settings.hpp"

namespace quilo {

namespace {

// The file of settings has no keyword: its shown name stands as the setting, and is not repeated
// when the run's name for it is the same.
std::string Described(const NamedFile& file) {
  return file.name == file.setting ? file.setting : file.setting + " (" + file.name + ")";
}

// "QUILO.CFG:LINE: " for a line of the file of settings; nothing for a default.
std::string WhereSet(std::string_view configuration, int line) {
  return line > 0 ? std::string(configuration) + ":" + std::to_string(line) + ": " : std::string();
}

[[noreturn]] void Clash(const NamedFile& output, const NamedFile& other, std::string_view configuration) {
  const int line = output.line > 0 ? output.line : other.line;
  std::string where = WhereSet(configuration, line);
  std::string both = output.name == other.name ? output.setting + " and " + other.setting + " both name " + output.name
                                               : Described(output) + " and " + Described(other) + " name the same file";
  throw SettingsError(where + both + "; nothing was written");
}

// The joined report is put together from the reports before it is written, so
// it may take the place of one of them.
bool MayShare(const NamedFile& a, const NamedFile& b) {
  // Asked only about pairs of outputs, so ALLSTAT over a guarded file is still refused, as are two
  // reports under one name.
  auto isReport = [](const NamedFile& file) { return file.setting.starts_with("OUTSTAT"); };
  return (a.setting == "ALLSTAT" && isReport(b)) || (b.setting == "ALLSTAT" && isReport(a));
}

}  // namespace

WorkingFiles WorkingFilesOf(const RunSettings& run) {
  // The values are matched to the fields by position; as all are strings, reordering the struct
  // would swap names without a compile error.
  return WorkingFiles{ScratchName(run, "quilo.tmp"), ScratchName(run, "quilo.lnk"), ScratchName(run, "quilox.ttt"),
                      ScratchName(run, "quilo.hst"), ScratchName(run, "quilo.hsl")};
}

std::vector<NamedFile> OutputFiles(const RunSettings& run) {
  const Settings& settings = run.settings;
  std::vector<NamedFile> outputs;
  for (const ReportKey& report : kReportKeys) {
    const auto number = static_cast<std::size_t>(report.number);
    // A report switched off is not written at all.
    if (!ReportSwitchedOff(settings, report.number)) {
      outputs.push_back({std::string(report.keyword), run.reportName[number], settings.outStat[number].line});
    }
  }
  if (!settings.allStat.value.empty()) outputs.push_back({"ALLSTAT", settings.allStat.value, settings.allStat.line});
  if (!run.pageName.empty()) outputs.push_back({"HTMLSTAT", run.pageName, settings.htmlStat.line});
  return outputs;
}

std::vector<NamedFile> GuardedFiles(const RunSettings& run) {
  const Settings& settings = run.settings;
  std::vector<NamedFile> guarded = {{"LOG", settings.log.value, settings.log.line},
                                    {run.configuration.shown, run.configuration.name}};
  const std::string& archive = settings.arcFile.value;
  if (!archive.empty()) {
    guarded.push_back({"ARCFILE", archive, settings.arcFile.line});
    // An archiver adds its extension to a name without one.
    std::optional<Archiver> archiver = ArchiverOf(settings.arc.value);
    // Only a dot after the last separator counts as an extension: in old.d/logs the search starts
    // at 6, behind the slash at 5, finds none, and the name with the archiver's extension is
    // guarded besides the plain one.
    std::size_t last = archive.find_last_of("\\/");
    if (archiver && archive.find('.', last == std::string::npos ? 0 : last + 1) == std::string::npos) {
      guarded.push_back({"ARCFILE", archive + archiver->extension, settings.arcFile.line});
    }
  }
  if (!settings.history.value.empty()) guarded.push_back({"HISTORY", settings.history.value, settings.history.line});
  const WorkingFiles working = WorkingFilesOf(run);
  for (const std::string& name :
       {working.window, working.transfers, working.view, working.historyCalls, working.historyLines}) {
    guarded.push_back({"TEMP", name, settings.temp.line});
  }
  if (settings.arcLog.value > 0)
    guarded.push_back({"TEMP", ScratchName(run, run.dateTag + ".log"), settings.temp.line});
  return guarded;
}

std::vector<NamedFile> ReplacedDirectories(const RunSettings& run) {
  if (run.pageName.empty()) return {};
  return {{"HTMLSTAT", SiteDirectoryOfIndex(run.pageName), run.settings.htmlStat.line}};
}

void ExpectOutsideReplacedDirectories(const std::vector<NamedFile>& directories, const std::vector<NamedFile>& outputs,
                                      const std::vector<NamedFile>& guarded, std::string_view configuration) {
  for (const NamedFile& directory : directories) {
    // The closing slash keeps /srv/www from matching /srv/www2/index.htm; the file's path gets one
    // too, so that a file named exactly as the directory is caught.
    const std::string inside = WholePathOf(directory.name) + "/";
    for (const std::vector<NamedFile>* files : {&outputs, &guarded}) {
      for (const NamedFile& file : *files) {
        if (!(WholePathOf(file.name) + "/").starts_with(inside)) continue;
        const int line = directory.line > 0 ? directory.line : file.line;
        std::string where = WhereSet(configuration, line);
        throw SettingsError(where + "the web site of " + directory.setting + " replaces the directory " +
                            directory.name + ", which holds " + Described(file) + "; nothing was written");
      }
    }
  }
}

void ExpectSeparateOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& guarded,
                           std::string_view configuration) {
  // Runs parallel to `outputs`, index for index, so each output's place is looked up once for both
  // loops below.
  std::vector<FilePlace> places;
  for (const NamedFile& output : outputs) places.push_back(PlaceOf(output.name));
  // With j below i each pair is met once, and the later output comes first in the message.
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (!MayShare(outputs[j], outputs[i]) && SameFile(places[j], places[i]))
        Clash(outputs[i], outputs[j], configuration);
    }
  }
  // Guarded files are compared with the outputs only, not with one another.
  for (const NamedFile& file : guarded) {
    const FilePlace place = PlaceOf(file.name);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (SameFile(places[i], place)) Clash(outputs[i], file, configuration);
    }
  }
}

}  // namespace quilo
