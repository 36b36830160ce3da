#include "reports/summary.hpp"

#include <unordered_map>
#include <vector>

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/record_fields.hpp"
#include "text/strings.hpp"

namespace {

// The counts of one link, or of all links together.
struct Tally {
  long long calls = 0;
  long long outgoing = 0;
  long long incoming = 0;
  long long aborted = 0;
  long long bytesIn = 0;
  long long bytesOut = 0;
  long long incomingSeconds = 0;
  long long outgoingSeconds = 0;
  bool seen = false;  ///< the link has a session record of its own
};

void Add(Tally& sum, const Tally& link) {
  sum.calls += link.calls;
  sum.outgoing += link.outgoing;
  sum.incoming += link.incoming;
  sum.aborted += link.aborted;
  sum.bytesIn = HeldSum(sum.bytesIn, link.bytesIn);
  sum.bytesOut = HeldSum(sum.bytesOut, link.bytesOut);
  sum.incomingSeconds += link.incomingSeconds;
  sum.outgoingSeconds += link.outgoingSeconds;
}

long long OnlineSeconds(const Tally& tally) { return tally.incomingSeconds + tally.outgoingSeconds; }

// Bytes per on-line second; a link that was never on line divides by one.
long long Cps(const Tally& tally) {
  long long seconds = OnlineSeconds(tally);
  return HeldSum(tally.bytesIn, tally.bytesOut) / (seconds == 0 ? 1 : seconds);
}

// The on-line time of a call with its sixth character forced to a colon.
long long OnlineSecondsOf(std::string_view onlineTime) {
  std::string_view lastTwo = onlineTime.substr(onlineTime.size() >= 2 ? onlineTime.size() - 2 : 0);
  return ParseClock(std::string(Mid(onlineTime, 1, 5)) + ":" + std::string(lastTwo));
}

std::unordered_map<std::string, long long> CountDialledAddresses(const RunState& run) {
  std::unordered_map<std::string, long long> dialled;
  TextReader calls(ScratchName(run, "quilo.cal"));
  std::string line;
  while (calls.ReadLine(line)) ++dialled[line];
  return dialled;
}

std::unordered_map<std::string, Tally> TallySessions(const RunState& run) {
  std::unordered_map<std::string, Tally> sessions;
  SessionReader reader(run);
  SessionRecord record;
  while (NextSessionRecord(reader, record)) {
    Tally& tally = sessions[record.address];
    tally.seen = true;
    if (record.direction == 1) ++tally.incoming;
    if (record.direction == 2) ++tally.outgoing;
    if (record.aborted == 1) ++tally.aborted;
    tally.bytesIn = HeldSum(tally.bytesIn, record.bytesIn);
    tally.bytesOut = HeldSum(tally.bytesOut, record.bytesOut);
    long long seconds = OnlineSecondsOf(record.onlineTime);
    if (record.direction == 1) tally.incomingSeconds += seconds;
    if (record.direction == 2) tally.outgoingSeconds += seconds;
  }
  return sessions;
}

std::string TableRow(const Tally& tally, std::string_view addressCell) {
  static const std::string kBar = Cp866("│");
  return kBar + CountCell(tally.calls) + CountCell(tally.outgoing) + CountCell(tally.incoming) +
         CountCell(tally.aborted) + kBar + std::string(addressCell) + kBar + BytesCell(tally.bytesIn) + kBar +
         BytesCell(tally.bytesOut) + kBar + FormatClock(OnlineSeconds(tally)) + kBar + RateCell(Cps(tally)) + kBar;
}

}  // namespace

std::string FormatLinkTotals(const LinkTotals& totals) {
  std::string line;
  AppendQuotedField(line, totals.address);
  line += "," + std::to_string(totals.bytesIn) + "," + std::to_string(totals.bytesOut) + "," +
          std::to_string(totals.onlineSeconds) + ",";
  AppendQuotedField(line, totals.cpsText);
  return line;
}

bool ParseLinkTotals(std::string_view line, LinkTotals& totals) {
  RecordFieldReader reader{line};
  totals.address = reader.Text();
  totals.bytesIn = reader.Number();
  totals.bytesOut = reader.Number();
  totals.onlineSeconds = reader.Number();
  totals.cpsText = reader.Text();
  return reader.ok;
}

void WriteSummaryReport(RunState& run) {
  static const std::string kLegend[] = {
      Cp866("    ┌───────────── Outgoing calls"),
      Cp866("    │   ┌───────── Outgoing sessions: "),
      Cp866("    │   │   ┌───── Incoming sessions: "),
      Cp866("    │   │   │   ┌─ Aborted sessions"),
  };
  static const std::string kTop =
      Cp866("┌────────────────┬──────────────────────┬───────────┬───────────┬────────┬────┐");
  static const std::string kHead =
      Cp866("│   C   O   I   A│Address               │ In        │ Out       │On-line │CPS │");
  static const std::string kSeparator =
      Cp866("├────────────────┼──────────────────────┼───────────┼───────────┼────────┼────┤");
  static const std::string kBottom =
      Cp866("└────────────────┴──────────────────────┴───────────┴───────────┴────────┴────┘");

  TextWriter top(ScratchName(run, "quilo.top"));
  std::unordered_map<std::string, long long> dialled = CountDialledAddresses(run);
  std::unordered_map<std::string, Tally> sessions = TallySessions(run);

  // The table body comes first: the legend above it shows the grand totals.
  std::vector<std::string> body;
  body.reserve(static_cast<std::size_t>(run.linkCount));
  Tally grand;
  std::string addressCell(22, ' ');  // shows the address of the link's own records
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    const std::string& address = run.linkList[k];
    Tally tally;
    if (auto found = sessions.find(address); found != sessions.end()) tally = found->second;
    if (auto found = dialled.find(address); found != dialled.end()) tally.calls = found->second;
    if (tally.seen) addressCell = FitColumn(address, 22);
    body.push_back(TableRow(tally, addressCell));
    top.WriteLine(FormatLinkTotals(LinkTotals{std::string(TrimBlanks(addressCell)), tally.bytesIn, tally.bytesOut,
                                              OnlineSeconds(tally), RateCell(Cps(tally))}));
    Add(grand, tally);
  }
  top.Close();

  TextWriter report(ReportName(run, 1));
  WriteReportTitle(report, "> Summary link statistics (", run);
  report.WriteLine(kLegend[0]);
  report.WriteLine(kLegend[1] + FormatClock(grand.outgoingSeconds));
  report.WriteLine(kLegend[2] + FormatClock(grand.incomingSeconds));
  report.WriteLine(kLegend[3]);
  report.WriteLine(kTop);
  report.WriteLine(kHead);
  report.WriteLine(kSeparator);
  for (const std::string& line : body) report.WriteLine(line);
  report.WriteLine(kSeparator);
  report.WriteLine(TableRow(grand, std::string(22, ' ')));
  report.WriteLine(kBottom);
  CloseReport(report, run);
}
