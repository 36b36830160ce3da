#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis_threads.hpp"
#include "analysis/call_summaries.hpp"
#include "analysis/failed_calls.hpp"
#include "analysis/model.hpp"
#include "settings/vocabulary.hpp"
#include "text/split.hpp"

namespace quilo {

/// The log's lines of the report window, kept in one scratch file and cut into calls.
struct Window {
  ScratchFile file;                                    ///< the window file, lines ended by CR LF
  std::unordered_map<std::string, long long> dialled;  ///< dial attempts outside calls, by address
  DialScorer dials;                      ///< the failed calls, scored from the lines outside calls as they go by
  LineWords lastSplit;                   ///< what the last kept line left in the word lists
  CallSummariser summariser;             ///< the calls' session records, made as the calls end
  WindowDates dates;                     ///< the date of each run of the window file's lines, when the lines were dated
  std::optional<LateNewest> lateNewest;  ///< lines dated by their order whose newest lies after tomorrow
  std::uint64_t lineCount = 0;           ///< the window's lines
  /// The window file holds the window's lines. Without a copy, the offsets of the
  /// calls, dates and dials are still those that the lines have in it once made.
  bool copied = false;
  /// Makes the window file from the lines read again; none when they cannot be.
  std::function<void()> copyLines = {};
  /// The calls, their transfer lines and the dials are kept; false: the calls are
  /// only followed, for a window whose calls StreamCalls makes again one at a time.
  bool keepCalls = true;
};

/// Hands over the next lines as one block (whole lines, each with its LF, but
/// the very last one may lack it) that holds until the next call; false at the end.
using LineBlocks = std::function<bool(std::string_view& block)>;

/// Which lines a dated window holds: those whose date (LogDating) lies from `first` to `last`.
struct WindowDays {
  long long first = 0;
  long long last = 0;
  long long tomorrow = 0;  ///< the day after the run's today: the log's newest line is not dated after it
  /// The day of the lines that the source handed over last, when it knows it (the
  /// history store's days); nothing: the lines are dated by their order.
  std::function<std::optional<long long>()> blockDay;
  /// Starts the lines over from the first, for a source that can read them again
  /// (the log): the window file is then made only when it is wanted after all (a
  /// call's lines read again, another year's lines left out). None: the window
  /// file is made as the lines go by.
  std::function<void()> rewind = {};
  /// For a source that hands over a file's lines from its start (the log): goes
  /// on handing them over from a byte offset, which begins a line.
  std::function<void(std::uint64_t at)> seek = {};
  /// Up to `length` of the file's bytes from `at`, read apart from the lines
  /// handed over and from several threads at once; with `seek`, the lines are
  /// first looked over on the analysis threads for where their stamps change,
  /// up to `size` bytes, and the runs of stamps outside the window are not read.
  std::function<std::size_t(std::uint64_t at, char* into, std::size_t length)> readAt = {};
  std::uint64_t size = 0;
};

/// The day stamps of the days from `first` to `last`, newest first, each once.
TextList StampsOfDays(long long first, long long last);

/// The window of the days in `days` from lines handed over in the log's order: each
/// line is kept once, when its date lies in the window (a line of an earlier year
/// with a stamp of the window is not). Lines outside the window's stamps are passed
/// over a run of one stamp at a time; only when the log holds such a line of
/// another year are the kept lines gone through again without it. Without
/// `scoreFailedCalls` the dials are noted but not counted for the failed calls.
/// Without `keepCalls` the calls are only followed, not kept (Window::keepCalls).
/// When the calls are kept, the kept lines are analysed on `parallel.threads`
/// threads, the dials counted in the log's order as the parts join.
Window ExtractDatedWindow(const LineBlocks& nextBlock, const ScratchFile& windowFile, const WindowDays& days,
                          const LogLanguage& language, std::string scratchDir, bool scoreFailedCalls = true,
                          bool keepCalls = true, const AnalysisThreads& parallel = {});

/// The session records of the window's calls: those that the window extraction
/// made on its way, or, when they needed words known only at its end, those of
/// the calls' lines read again from the window file. `scratchDir` is the TEMP
/// prefix of the scratch file that the transfer lines go to when they are too many to wait in memory.
CallSessions SummariseCalls(Window& window, const LogLanguage& language, std::string scratchDir);

/// Hands each call of a window extracted without keeping its calls to `take`,
/// in log order, made again from the window file as SummariseCalls would make
/// it (its texts in `texts`, its lines as analysed), and forgets it: however
/// many calls the window has, one is held at a time.
void StreamCalls(
    Window& window, const LogLanguage& language, std::string scratchDir,
    const std::function<void(const Call& call, const TextPool& texts, const std::vector<std::string>& lines)>& take);

}  // namespace quilo
