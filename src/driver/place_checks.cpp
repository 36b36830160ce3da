/*
 * Puts the destinations of a run through the host's checks and turns each non-empty answer into a
 * refusal tied to the line of its setting. CheckPlaces drives the sequence and owns the result;
 * its helpers append to the same list, so findings stand in the order of the checks, not of the
 * lines. A refusal for one setting does not keep the later ones from being tried.
 */
#include "driver/place_checks.hpp"

#include <optional>
#include <string>

#include "history/store_check.hpp"
#include "host/files.hpp"
#include "host/write_places.hpp"
#include "maintenance/archive_contents.hpp"
#include "maintenance/log_archiving.hpp"
#include "reports/web/web_site.hpp"

namespace quilo {

namespace {

// One refusal of the setting: its keyword, its value as the host sees it, the problem and its fix.
void Refuse(std::vector<Finding>& findings, int line, const std::string& setting, const std::string& name,
            const std::string& problem) {
  // An empty problem means the place is good, so callers can pass a check's answer straight in.
  if (problem.empty()) return;
  findings.push_back({Finding::Kind::kRefusal, line, setting + " " + ShownName(name) + ": " + problem});
}

void CheckArchivePlaces(const RunSettings& run, const MaintenanceSettings& maintenance, PlacesChecked& checked) {
  const Settings& s = run.settings;
  std::optional<Archiver> archiver = ArchiverOf(s.arc.value);
  if (s.arcLog.value <= 0 || s.arcFile.value.empty() || !archiver) return;
  const std::string archive = ArchiveName(maintenance, *archiver);
  // The archive is listed only when this finds no problem and the archive exists; a first
  // archiving therefore leaves archiveListing empty.
  std::string problem = WhyNothingCanBeMadeBeside(archive);
  if (problem.empty() && NameExists(archive)) {
    checked.archiveListing = ListArchive(maintenance);
    // A listing without entries is one that failed, and its `why` becomes the refusal; an archive
    // that gave no listing at all is not refused here.
    if (checked.archiveListing && !checked.archiveListing->entries) {
      checked.findings.push_back({Finding::Kind::kRefusal, s.arcFile.line,
                                  checked.archiveListing->why + ": move it away or name another archive"});
      return;
    }
  }
  Refuse(checked.findings, s.arcFile.line, "ARCFILE", archive, problem);
}

void CheckHistoryPlace(const RunSettings& run, bool busyNow, std::vector<Finding>& findings) {
  const Setting<std::string>& history = run.settings.history;
  if (history.value.empty()) return;
  const std::string& name = history.value;
  // The store's journal is made beside it, so its directory must take new files.
  std::string problem = WhyNotWritable(name);
  if (problem.empty()) problem = WhyNothingCanBeMadeBeside(name);
  if (problem.empty()) {
    problem = HistoryStoreProblem(name, run.settings.log.value, busyNow);
    // The advice is chosen by the wording of HistoryStoreProblem: change its "schema " start or
    // its closing words there, and the problem falls through to the advice to move the store
    // aside.
    if (problem.starts_with("schema ")) {
      problem += ": run that Quilo, or name another store";
    } else if (problem.ends_with("(one store serves one log)")) {
      problem += ": name this log's own store";
    } else if (!problem.empty()) {
      problem += ": move it aside, and the next run starts a new store from the log";
    }
  }
  Refuse(findings, history.line, "HISTORY", name, problem);
}

}  // namespace

std::string ShownTemp(const RunSettings& run) {
  const std::string& temp = run.settings.temp.value;
  std::string shown = temp.empty() ? "." : ShownName(temp);
  // A shown "work/" becomes "work", while the root "/" keeps its only character.
  if (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

std::string SiteDirectoryToMake(const RunSettings& run) {
  // An index name that SiteTargetProblem refuses gives no directory, as if no site were asked for.
  if (run.pageName.empty() || !SiteTargetProblem(run.pageName).empty()) return {};
  return DirectoryToMake(run.pageName);
}

PlacesChecked CheckPlaces(const RunSettings& run, const MaintenanceSettings& maintenance, bool busyNow) {
  const Settings& s = run.settings;
  PlacesChecked checked;
  std::vector<Finding>& findings = checked.findings;
  if (std::string problem = WhyNoFilesCanBeMadeWith(s.temp.value); !problem.empty()) {
    // Built without Refuse, which would show the whole prefix instead of its directory.
    findings.push_back({Finding::Kind::kRefusal, s.temp.line, "TEMP " + ShownTemp(run) + ": " + problem});
  }
  for (const ReportKey& report : kReportKeys) {
    if (ReportSwitchedOff(s, report.number)) continue;
    const auto number = static_cast<std::size_t>(report.number);
    Refuse(findings, s.outStat[number].line, std::string(report.keyword), run.reportName[number],
           WhyNotWritable(run.reportName[number]));
  }
  if (!s.allStat.value.empty())
    Refuse(findings, s.allStat.line, "ALLSTAT", s.allStat.value, WhyNotWritable(s.allStat.value));
  if (!run.pageName.empty())
    Refuse(findings, s.htmlStat.line, "HTMLSTAT", run.pageName, SiteTargetProblem(run.pageName));
  // A cut or an archiving puts the new log beside the old one.
  if ((s.cutLog.value > 0 || s.arcLog.value > 0) && !s.log.value.empty() && NameExists(s.log.value)) {
    // A missing log is passed over here; EnsureTheLogCanBeRead reports it.
    Refuse(findings, s.log.line, "LOG", s.log.value, WhyNothingCanBeMadeBeside(s.log.value));
  }
  CheckArchivePlaces(run, maintenance, checked);
  CheckHistoryPlace(run, busyNow, findings);
  return checked;
}

}  // namespace quilo
