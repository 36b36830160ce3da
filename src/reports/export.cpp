/*
 * Writes a window's calls as CSV or JSON, and its figures as one JSON object. Both grow in a text
 * buffer that is handed to the sink between rows, so a single piece need not be well-formed by
 * itself. For the calls, the constructor writes the head, Add one row or object per call, and
 * Finish the closing brackets and the rest of the buffer; they have to run in that order. The
 * figures are written in one go, from the link totals through days, months and top tens to the
 * failed calls.
 */
#include "reports/export.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/failed_calls.hpp"
#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "reports/summary.hpp"
#include "reports/top_tens.hpp"
#include "text/cp866.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// A transfer line of a call, as TransferWordsOf reads it.
struct Transfer {
  bool received = false;
  std::string file;
  long long size = 0;
  bool completed = false;
  std::string time;
  long long cps = 0;
};

// Splits each line at its spaces and keeps those whose direction is the vocabulary's word for
// receiving or sending; other lines are passed over. The transfers stay in the order of the lines.
std::vector<Transfer> TransfersOf(const std::vector<std::string>& lines, const Vocabulary& vocabulary) {
  std::vector<Transfer> transfers;
  TextList words(12);
  for (const std::string& line : lines) {
    // The list is reused from line to line; emptied first, it carries no word of a longer line
    // into a shorter one.
    for (std::string& word : words) word.clear();
    SplitText(line, ' ', words, 11);
    const TransferWords transfer = TransferWordsOf(words);
    const bool received = transfer.direction == vocabulary.word[kRecv];
    if (!received && transfer.direction != vocabulary.word[kSend]) continue;
    // File name and time are copied into strings of their own, since the next line overwrites the
    // words.
    transfers.push_back({received, std::string(transfer.file), RoundHalfEven(ReadNumber(transfer.size)),
                         transfer.completed, std::string(transfer.time), RoundHalfEven(ReadNumber(transfer.cps))});
  }
  return transfers;
}

// Converts to UTF-8 first and escapes afterwards: quotes and backslashes get a backslash, and
// control characters become a four-digit escape, a tab ending in 0009. Bytes from 0x80 up pass
// unchanged, as JSON takes UTF-8 as it is.
std::string Json(std::string_view cp866) {
  std::string text = Utf8FromCp866(cp866);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      // Without the cast, a platform with signed char would see the bytes of a multi-byte
      // character as negative and escape them as control characters.
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // An escape is six characters and its terminating zero, so eight bytes are enough.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles each quote
// inside: a"b becomes "a""b". Other fields go out bare.
std::string Csv(std::string_view cp866) {
  std::string text = Utf8FromCp866(cp866);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Any value but 1 and 2 gives an empty name, which leaves the CSV field empty and the JSON string
// "".
const char* DirectionName(int direction) { return direction == 1 ? "in" : direction == 2 ? "out" : ""; }

// Gathers an export's text and hands it on in pieces of some tens of
// kilobytes: the sink is written to seldom, and the whole text is never held.
class Pieces {
 public:
  // Only a reference to the sink is kept, so the sink has to outlive this object.
  explicit Pieces(const ExportSink& write) : write_(write) {}
  // Writers append to the buffer itself. The reference stays good across Flush, which empties the
  // string but does not replace it.
  std::string& text() { return text_; }
  // Hands the text on once it has grown to a piece.
  void Pass() {
    // The size is looked at only when a writer calls, after a whole row, so a piece can be longer
    // than kPiece.
    if (text_.size() >= kPiece) Flush();
  }
  void Flush() {
    // The sink gets a view of the buffer, which is cleared right after: it has to use or copy the
    // text before it returns. An empty buffer is not handed on.
    if (!text_.empty()) write_(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  const ExportSink& write_;
  std::string text_;
};

// Starts with a comma, so it can only follow another member: "cps" and 960 give , "cps": 960. The
// name is not escaped.
std::string Member(std::string_view name, long long value) {
  return ", \"" + std::string(name) + "\": " + std::to_string(value);
}

// The members of a totals object after its first; the dial attempts only
// where they are counted, per link and for all links.
std::string TotalsMembers(const LinkTotals& totals, long long cps, bool dialAttempts) {
  std::string members;
  if (dialAttempts) members += Member("calls", totals.calls);
  members += Member("sessions", totals.sessions) + Member("outgoing", totals.outgoing) +
             Member("incoming", totals.incoming) + Member("aborted", totals.aborted) +
             Member("bytesIn", totals.bytesIn) + Member("bytesOut", totals.bytesOut) +
             Member("incomingSeconds", totals.incomingSeconds) + Member("outgoingSeconds", totals.outgoingSeconds) +
             Member("onlineSeconds", totals.OnlineSeconds()) + Member("cps", cps);
  return members;
}

// The members of a failed-calls object after its first.
std::string FailedMembers(const FailedCallCounts& counts) {
  return Member("dials", counts.dials) + Member("failed", counts.Failed()) + Member("busy", counts.busy) +
         Member("noAnswer", counts.noAnswer) + Member("noCarrier", counts.noCarrier) +
         Member("noDialTone", counts.noDialTone) + Member("other", counts.other) + Member("aborted", counts.aborted);
}

std::string DateText(long long day) { return FormatIsoDate(CivilFromDays(day)); }

// "yyyy-mm" of a "yyyy-mm-dd".
std::string MonthText(long long day) { return DateText(day).substr(0, 7); }

}  // namespace

// The sink is held here: the export's pieces go to it long after it was handed over.
struct CallExport::Output {
  // The sink is declared before the pieces because members are built in that order and the pieces
  // refer to this very sink, not to the parameter.
  explicit Output(ExportSink write) : sink(std::move(write)), pieces(sink) {}
  ExportSink sink;
  Pieces pieces;
};

// Vocabulary and sink are copied, so the caller's own need not last as long as the export. The
// head only goes into the buffer here; the sink hears nothing yet.
CallExport::CallExport(long long first, long long last, ExportFormat format, const Vocabulary& vocabulary,
                       const ExportSink& write)
    : first_(first), format_(format), vocabulary_(vocabulary), output_(std::make_unique<Output>(write)) {
  std::string& out = output_->pieces.text();
  if (format == ExportFormat::kCsv) {
    // The 21 names stand in the order in which Add writes its fields; a column added here needs
    // its field at the same place there.
    out +=
        "day,start,address,direction,sysop,phone,mailer,protocol,session_start,end,online,bytes_in,bytes_out,cps,"
        "aborted,protected,closed,files_in,files_out,file_bytes_in,file_bytes_out\r\n";
  } else {
    out += "{\"format\": " + std::to_string(kExportFormat) + ", \"from\": \"" + FormatIsoDate(CivilFromDays(first)) +
           "\", \"to\": \"" + FormatIsoDate(CivilFromDays(last)) + "\", \"calls\": [";
  }
}

// Defined here because the unique_ptr needs the complete Output to delete it. It does not flush:
// without Finish, the buffered end of the export is lost.
CallExport::~CallExport() = default;

void CallExport::Add(const StreamedCall& streamed) {
  const Call& call = streamed.call;
  std::string& out = output_->pieces.text();
  const std::vector<Transfer> transfers = TransfersOf(streamed.lines, vocabulary_);
  // Every call of the window has the date of its start line.
  const std::string day = FormatIsoDate(CivilFromDays(streamed.day.value_or(first_)));
  auto text = [&streamed](TextId id) { return streamed.texts[id]; };
  const RemoteTexts& remote = streamed.texts.Remote(call.remote);
  if (format_ == ExportFormat::kCsv) {
    // Index 0 is received and 1 is sent. The row counts completed transfers only, while the JSON
    // lists each one with its completed flag.
    long long files[2] = {0, 0};
    long long bytes[2] = {0, 0};
    for (const Transfer& t : transfers) {
      if (!t.completed) continue;
      ++files[t.received ? 0 : 1];
      bytes[t.received ? 0 : 1] = HeldSum(bytes[t.received ? 0 : 1], t.size);
    }
    out += day + "," + Csv(text(call.startClock)) + "," + Csv(text(call.address)) + "," +
           DirectionName(call.direction) + "," + Csv(text(remote.sysop)) + "," + Csv(text(remote.phone)) + "," +
           Csv(text(remote.mailer)) + "," + Csv(text(remote.protocol)) + "," + Csv(text(call.startTime)) + "," +
           Csv(text(call.endTime)) + "," + Csv(text(call.onlineTime)) + "," + std::to_string(call.bytesIn) + "," +
           std::to_string(call.bytesOut) + "," + std::to_string(call.cps) + "," + (call.aborted ? "1" : "0") + "," +
           (call.isProtected ? "1" : "0") + "," + (call.closed ? "1" : "0") + "," + std::to_string(files[0]) + "," +
           std::to_string(files[1]) + "," + std::to_string(bytes[0]) + "," + std::to_string(bytes[1]) + "\r\n";
    ++calls_;
    output_->pieces.Pass();
    return;
  }
  // The separator goes before each object, not after it, since JSON allows no comma behind the
  // last one and Add cannot know which call is the last.
  out += calls_ == 0 ? "\n" : ",\n";
  out += "  {\"day\": \"" + day + "\", \"start\": " + Json(text(call.startClock)) +
         ", \"address\": " + Json(text(call.address)) + ", \"direction\": \"" + DirectionName(call.direction) +
         "\", \"sysop\": " + Json(text(remote.sysop)) + ", \"phone\": " + Json(text(remote.phone)) +
         ", \"mailer\": " + Json(text(remote.mailer)) + ", \"protocol\": " + Json(text(remote.protocol)) +
         ", \"sessionStart\": " + Json(text(call.startTime)) + ", \"end\": " + Json(text(call.endTime)) +
         ", \"online\": " + Json(text(call.onlineTime)) + ", \"bytesIn\": " + std::to_string(call.bytesIn) +
         ", \"bytesOut\": " + std::to_string(call.bytesOut) + ", \"cps\": " + std::to_string(call.cps) +
         ", \"aborted\": " + (call.aborted ? "true" : "false") +
         ", \"protected\": " + (call.isProtected ? "true" : "false") +
         ", \"closed\": " + (call.closed ? "true" : "false") + ", \"transfers\": [";
  for (std::size_t k = 0; k < transfers.size(); ++k) {
    const Transfer& t = transfers[k];
    out += std::string(k == 0 ? "" : ", ") + "{\"direction\": \"" + (t.received ? "in" : "out") +
           "\", \"file\": " + Json(t.file) + ", \"size\": " + std::to_string(t.size) +
           ", \"completed\": " + (t.completed ? "true" : "false") + ", \"time\": " + Json(t.time) +
           ", \"cps\": " + std::to_string(t.cps) + "}";
  }
  out += "]}";
  ++calls_;
  output_->pieces.Pass();
}

// To be called once, after the last Add. With no calls the array closes on the line it was opened
// on; CSV has nothing to close and is only flushed.
void CallExport::Finish() {
  if (format_ == ExportFormat::kJson) output_->pieces.text() += calls_ == 0 ? "]}\n" : "\n]}\n";
  output_->pieces.Flush();
}

void ExportCalls(const WindowModel& model, long long first, long long last, ExportFormat format,
                 const Vocabulary& vocabulary, const ExportSink& write) {
  CallExport exported(first, last, format, vocabulary, write);
  // Each call's lines are read just for its own Add and dropped before the next call.
  for (const Call& call : model.calls) {
    exported.Add({call, model.texts, model.DayOf(call), ReadCallLines(model, call, CallLineForm::kAnalysed)});
  }
  exported.Finish();
}

void ExportSummary(const WindowModel& model, long long first, long long last, const ExportSink& write) {
  Pieces pieces(write);
  std::string& out = pieces.text();
  const LinkTotals grand = GrandTotals(model.links);
  out += "{\"format\": " + std::to_string(kSummaryFormat) + ", \"export\": \"summary\", \"from\": \"" +
         DateText(first) + "\", \"to\": \"" + DateText(last) +
         "\",\n \"totals\": {\"links\": " + std::to_string(model.links.size()) +
         TotalsMembers(grand, LinkCps(grand), true) + "},\n \"links\": [";
  for (std::size_t i = 0; i < model.links.size(); ++i) {
    const Link& link = model.links[i];
    // A link brings its own cps; for sums over links or days the rate is worked out from the
    // summed totals by LinkCps.
    out += std::string(i == 0 ? "\n" : ",\n") + "  {\"address\": " + Json(link.address) +
           TotalsMembers(link.totals, link.totals.cps, true) + "}";
    pieces.Pass();
  }
  out += model.links.empty() ? "],\n" : "\n ],\n";

  // A call counts on the day of its call-start line, as the call export dates it;
  // the days add up to the totals of all links.
  std::map<long long, LinkTotals> days;
  // A call without a day counts on the window's first day, as in Add. The map keeps the days
  // ascending, and a day without calls gets no row.
  for (const Call& call : model.calls) {
    AddCallToTotals(days[model.DayOf(call).value_or(first)], call, model.texts);
  }
  // Keys such as "1970-01" sort as text in the order of time. Days 0 and 30 both fall into
  // "1970-01", day 31 into "1970-02".
  std::map<std::string, LinkTotals> months;
  for (const auto& [day, totals] : days) {
    LinkTotals& month = months[MonthText(day)];
    // The figures that can be added up. The cps is left out because rates do not add, and the dial
    // attempts because day and month rows do not show them. A new summed figure has to be listed
    // here or the months will lack it.
    for (auto figure :
         {&LinkTotals::sessions, &LinkTotals::outgoing, &LinkTotals::incoming, &LinkTotals::aborted,
          &LinkTotals::bytesIn, &LinkTotals::bytesOut, &LinkTotals::incomingSeconds, &LinkTotals::outgoingSeconds}) {
      month.*figure = HeldSum(month.*figure, totals.*figure);
    }
  }
  out += " \"days\": [";
  bool firstRow = true;
  for (const auto& [day, totals] : days) {
    out += std::string(firstRow ? "\n" : ",\n") + "  {\"day\": \"" + DateText(day) + "\"" +
           TotalsMembers(totals, LinkCps(totals), false) + "}";
    firstRow = false;
    pieces.Pass();
  }
  out += days.empty() ? "],\n \"months\": [" : "\n ],\n \"months\": [";
  firstRow = true;
  for (const auto& [month, totals] : months) {
    out += std::string(firstRow ? "\n" : ",\n") + "  {\"month\": \"" + month + "\"" +
           TotalsMembers(totals, LinkCps(totals), false) + "}";
    firstRow = false;
  }
  out += months.empty() ? "],\n" : "\n ],\n";

  // The top tens as their report ranks and shows them.
  static const char* const kRankings[4] = {"online", "in", "out", "cps"};
  // Names and rankings are matched by position: block 0 is written as "online", block 3 as "cps".
  const std::array<std::vector<RankedLink>, 4> rankings = TopTenRankings(model);
  out += " \"topTens\": {";
  for (std::size_t block = 0; block < rankings.size(); ++block) {
    out += std::string(block == 0 ? "\n" : ",\n") + "  \"" + kRankings[block] + "\": [";
    for (std::size_t k = 0; k < rankings[block].size(); ++k) {
      const RankedLink& link = rankings[block][k];
      out += std::string(k == 0 ? "\n" : ",\n") + "   {\"address\": " + Json(link.address) +
             Member("onlineSeconds", link.onlineSeconds) + Member("bytesIn", link.bytesIn) +
             Member("bytesOut", link.bytesOut) + Member("cps", link.cps) + "}";
    }
    // A ranking without links still appears, as an empty array.
    out += rankings[block].empty() ? "]" : "\n  ]";
  }

  // The failed calls as their report counts them, by link and then by day.
  const FailedCalls& failed = model.failed;
  out += "\n },\n \"failedCalls\": {\"totals\": {\"rows\": " + std::to_string(failed.rows.size()) +
         FailedMembers(failed.totals) + "},\n  \"rows\": [";
  for (std::size_t k = 0; k < failed.rows.size(); ++k) {
    const FailedCallsRow& row = failed.rows[k];
    // A window dated by stamp alone knows a day by its stamp, not by its date.
    const std::string day = model.dates.empty() ? "null" : "\"" + DateText(row.dayKey) + "\"";
    out += std::string(k == 0 ? "\n" : ",\n") + "   {\"address\": " + Json(row.address) + ", \"day\": " + day +
           ", \"stamp\": " + Json(row.day) + FailedMembers(row.counts) +
           ", \"lastGoodCall\": " + (row.lastGoodCall.empty() ? "null" : Json(row.lastGoodCall)) + "}";
    pieces.Pass();
  }
  // Closes the rows, the failedCalls object and the whole export, in that order.
  out += failed.rows.empty() ? "]}\n}\n" : "\n  ]}\n}\n";
  pieces.Flush();
}

}  // namespace quilo
