#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "analysis/model.hpp"
#include "analysis/window_analysis.hpp"
#include "settings/vocabulary.hpp"

namespace quilo {

/// What --export writes: the calls as JSON or CSV, or the window's figures as JSON.
enum class ExportFormat { kJson, kCsv, kSummary };

/// The version of the call export's fields, the JSON's "format".
inline constexpr int kExportFormat = 1;

/// The version of the figures' members, the summary's "format".
inline constexpr int kSummaryFormat = 1;

/// Where an export goes, piece by piece as it is made: an export is never held whole.
using ExportSink = std::function<void(std::string_view)>;

/// The call export written as the calls come, one JSON object or CSV row per
/// call with its session and its transfers, as UTF-8 text handed to `write` a
/// few calls at a time: the calls of a long window are never held.
class CallExport {
 public:
  /// Begins the export of the days from `first` to `last` (days since 1970-01-01).
  CallExport(long long first, long long last, ExportFormat format, const Vocabulary& vocabulary,
             const ExportSink& write);
  ~CallExport();
  CallExport(const CallExport&) = delete;
  CallExport& operator=(const CallExport&) = delete;
  /// Writes the next call; a call of no date has the export's first day.
  void Add(const StreamedCall& call);
  /// Ends the export and hands on what is left of it.
  void Finish();

 private:
  struct Output;
  long long first_;
  ExportFormat format_;
  Vocabulary vocabulary_;
  std::unique_ptr<Output> output_;
  long long calls_ = 0;
};

/// The calls of a model over the days from `first` to `last` (days since
/// 1970-01-01), one JSON object or CSV row per call with its session and its
/// transfers, as UTF-8 text, handed to `write` a few calls at a time. A call's
/// day is the first day from where the calls before it stand on whose stamp
/// its call-start line bears.
void ExportCalls(const WindowModel& model, long long first, long long last, ExportFormat format,
                 const Vocabulary& vocabulary, const ExportSink& write);

/// The figures of the window from `first` to `last` as one JSON object of UTF-8
/// text: the summary link statistics' totals per link and of all links, the
/// sessions' totals per day and per month, the four top tens and the failed
/// calls by link and day, handed to
/// `write` a few rows at a time.
void ExportSummary(const WindowModel& model, long long first, long long last, const ExportSink& write);

}  // namespace quilo
