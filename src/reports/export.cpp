#include "reports/export.hpp"

#include <cstdio>
#include <vector>

#include "analysis/link_transfers.hpp"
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

std::vector<Transfer> TransfersOf(const WindowModel& model, const Call& call, const Vocabulary& vocabulary) {
  std::vector<Transfer> transfers;
  TextList words(12);
  for (const std::string& line : ReadCallLines(model, call, CallLineForm::kAnalysed)) {
    for (std::string& word : words) word.clear();
    SplitText(line, ' ', words, 11);
    const TransferWords transfer = TransferWordsOf(words);
    const bool received = transfer.direction == vocabulary.word[kRecv];
    if (!received && transfer.direction != vocabulary.word[kSend]) continue;
    transfers.push_back({received, std::string(transfer.file), RoundHalfEven(ReadNumber(transfer.size)),
                         transfer.completed, std::string(transfer.time), RoundHalfEven(ReadNumber(transfer.cps))});
  }
  return transfers;
}

std::string Json(std::string_view cp866) {
  std::string text = Utf8FromCp866(cp866);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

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

const char* DirectionName(int direction) { return direction == 1 ? "in" : direction == 2 ? "out" : ""; }

}  // namespace

std::string ExportCalls(const WindowModel& model, long long first, long long last, ExportFormat format,
                        const Vocabulary& vocabulary) {
  std::string out;
  if (format == ExportFormat::kCsv) {
    out +=
        "day,start,address,direction,sysop,phone,mailer,protocol,session_start,end,online,bytes_in,bytes_out,cps,"
        "aborted,protected,closed,files_in,files_out,file_bytes_in,file_bytes_out\r\n";
  } else {
    out += "{\"format\": " + std::to_string(kExportFormat) + ", \"from\": \"" + FormatIsoDate(CivilFromDays(first)) +
           "\", \"to\": \"" + FormatIsoDate(CivilFromDays(last)) + "\", \"calls\": [";
  }
  for (std::size_t i = 0; i < model.calls.size(); ++i) {
    const Call& call = model.calls[i];
    const std::vector<Transfer> transfers = TransfersOf(model, call, vocabulary);
    // Every call of the window has the date of its start line.
    const std::string day = FormatIsoDate(CivilFromDays(model.DayOf(call).value_or(first)));
    auto text = [&model](TextId id) { return model.Text(id); };
    if (format == ExportFormat::kCsv) {
      long long files[2] = {0, 0};
      long long bytes[2] = {0, 0};
      for (const Transfer& t : transfers) {
        if (!t.completed) continue;
        ++files[t.received ? 0 : 1];
        bytes[t.received ? 0 : 1] = HeldSum(bytes[t.received ? 0 : 1], t.size);
      }
      out += day + "," + Csv(text(call.startClock)) + "," + Csv(text(call.address)) + "," +
             DirectionName(call.direction) + "," + Csv(text(call.sysop)) + "," + Csv(text(call.phone)) + "," +
             Csv(text(call.mailer)) + "," + Csv(text(call.protocol)) + "," + Csv(text(call.startTime)) + "," +
             Csv(text(call.endTime)) + "," + Csv(text(call.onlineTime)) + "," + std::to_string(call.bytesIn) + "," +
             std::to_string(call.bytesOut) + "," + std::to_string(call.cps) + "," + (call.aborted ? "1" : "0") + "," +
             (call.protectedMark == 'p' ? "1" : "0") + "," + (call.closed ? "1" : "0") + "," +
             std::to_string(files[0]) + "," + std::to_string(files[1]) + "," + std::to_string(bytes[0]) + "," +
             std::to_string(bytes[1]) + "\r\n";
      continue;
    }
    out += i == 0 ? "\n" : ",\n";
    out += "  {\"day\": \"" + day + "\", \"start\": " + Json(text(call.startClock)) +
           ", \"address\": " + Json(text(call.address)) + ", \"direction\": \"" + DirectionName(call.direction) +
           "\", \"sysop\": " + Json(text(call.sysop)) + ", \"phone\": " + Json(text(call.phone)) +
           ", \"mailer\": " + Json(text(call.mailer)) + ", \"protocol\": " + Json(text(call.protocol)) +
           ", \"sessionStart\": " + Json(text(call.startTime)) + ", \"end\": " + Json(text(call.endTime)) +
           ", \"online\": " + Json(text(call.onlineTime)) + ", \"bytesIn\": " + std::to_string(call.bytesIn) +
           ", \"bytesOut\": " + std::to_string(call.bytesOut) + ", \"cps\": " + std::to_string(call.cps) +
           ", \"aborted\": " + (call.aborted ? "true" : "false") +
           ", \"protected\": " + (call.protectedMark == 'p' ? "true" : "false") +
           ", \"closed\": " + (call.closed ? "true" : "false") + ", \"transfers\": [";
    for (std::size_t k = 0; k < transfers.size(); ++k) {
      const Transfer& t = transfers[k];
      out += std::string(k == 0 ? "" : ", ") + "{\"direction\": \"" + (t.received ? "in" : "out") +
             "\", \"file\": " + Json(t.file) + ", \"size\": " + std::to_string(t.size) +
             ", \"completed\": " + (t.completed ? "true" : "false") + ", \"time\": " + Json(t.time) +
             ", \"cps\": " + std::to_string(t.cps) + "}";
    }
    out += "]}";
  }
  if (format == ExportFormat::kJson) out += model.calls.empty() ? "]}\n" : "\n]}\n";
  return out;
}

}  // namespace quilo
