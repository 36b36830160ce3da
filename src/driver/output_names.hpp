#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/report_window.hpp"

namespace quilo {

/// A file that a setting names: the setting's keyword, the name as the run uses
/// it, and the line of QUILO.CFG that set it (0 for a default).
struct NamedFile {
  std::string setting;
  std::string name;
  int line = 0;
};

/// The working files of a run in TEMP that it names itself.
struct WorkingFiles {
  std::string window;        ///< the window's lines
  std::string transfers;     ///< the window's transfer lines, when they outgrow the memory
  std::string view;          ///< the viewer's file of earlier versions, which the browser removes
  std::string historyCalls;  ///< the calls of the days that a history store indexes
  std::string historyLines;  ///< their transfer lines
};
WorkingFiles WorkingFilesOf(const RunSettings& run);

/// The files that the run writes as its results: each report that is on, ALLSTAT and the web page.
std::vector<NamedFile> OutputFiles(const RunSettings& run);

/// The files that no result may be written over: the log, the archive, the
/// history store, the file of settings and the working files in TEMP (the dated file of old
/// lines among them when archiving is on).
std::vector<NamedFile> GuardedFiles(const RunSettings& run);

/// The directories that the run replaces as a whole: the web site's beside its index page.
std::vector<NamedFile> ReplacedDirectories(const RunSettings& run);

/// Throws SettingsError, naming both settings in one line, when an output or a
/// guarded file lies inside a directory that the run replaces as a whole; the
/// line is named in the file of settings `configuration`.
void ExpectOutsideReplacedDirectories(const std::vector<NamedFile>& directories, const std::vector<NamedFile>& outputs,
                                      const std::vector<NamedFile>& guarded, std::string_view configuration);

/// Throws SettingsError, naming both settings in one line, when two of the outputs
/// or an output and a guarded file are one file, compared by where each name
/// leads as the run opens it (a file's device and inode, or the path that a file
/// not there yet will have). ALLSTAT may name a report: it joins that report too.
void ExpectSeparateOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& guarded,
                           std::string_view configuration);

}  // namespace quilo
