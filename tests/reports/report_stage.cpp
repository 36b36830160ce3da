/*
 * Gathers the parts of a report window, assembles them into one model and hands it to a report
 * writer, whose file is read back as bytes. The setters only store their parts; the first Model()
 * call, direct or through Write(), does the assembly, so parts set after it no longer reach the
 * reports. Totals given by hand replace the ones otherwise computed from calls, addresses and
 * dials.
 */
#include "reports/report_stage.hpp"

#include <unordered_map>

#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "reports/registry.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "support/model_calls.hpp"
#include "text/cp866.hpp"

namespace quilo {

void ReportStage::Links(const std::vector<std::string>& list) { addresses = list; }

void ReportStage::Totals(const std::vector<std::pair<std::string, LinkTotals>>& links) { totals = links; }

void ReportStage::Sessions(const std::vector<SessionRecord>& list) { records = list; }

void ReportStage::Dialled(const std::vector<std::string>& list) { dialled = list; }

// Adds to the lines already held for the link, where the other setters replace theirs.
void ReportStage::TransferLog(int link, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) transferLogs[link].push_back(Cp866(line));
}

const WindowModel& ReportStage::Model() {
  if (built) return model;
  built = true;
  // The calls come first because TotalLinks reads them below.
  for (const SessionRecord& r : records) model.calls.push_back(CallOf(r, model.texts));
  if (totals) {
    for (const auto& [address, figures] : *totals) {
      Link link;
      link.address = address;
      link.totals = figures;
      // Overrides the count passed in: a link given with 0 or 5 sessions has 1.
      link.totals.sessions = 1;
      model.links.push_back(link);
    }
  } else {
    std::unordered_map<std::string, long long> dialCounts;
    // A repeated address counts once per entry, so listing it twice makes 2 dials.
    for (const std::string& address : dialled) ++dialCounts[address];
    // One default entry fills index 0, so the addresses start at 1.
    TextList list(1);
    list.insert(list.end(), addresses.begin(), addresses.end());
    model.links = TotalLinks(list, model.texts, model.calls, dialCounts);
  }
  Vocabulary vocabulary = ChooseVocabulary(Language::kEnglish);
  TransferReader reader{{}, vocabulary.word[kSend], vocabulary.word[kRecv], &model.texts};
  for (const auto& [k, lines] : transferLogs) {
    // Link numbers start at 1, so link 1 fills links[0]; k must not exceed the number of links.
    for (const std::string& line : lines)
      ReadTransferLine(reader, line, model.links[static_cast<std::size_t>(k) - 1].transfers);
  }
  return model;
}

std::string ReportStage::Write(Writer writer, int report) {
  std::string file = (dir / ("quilo" + std::to_string(report) + ".out")).string();
  // An unknown report number throws here, before the writer runs.
  frame.caption = ReportOf(report).caption;
  writer(Model(), frame, file);
  return ReadBytes(file);
}

std::string ReportStage::Report(int report) const {
  return ReadBytes(dir / ("quilo" + std::to_string(report) + ".out"));
}

SessionRecord SessionCall(std::string address, int direction, long long bytesIn, long long bytesOut,
                          std::string onlineTime) {
  SessionRecord record;
  record.address = std::move(address);
  record.protocol = "ZedZap";
  record.bytesIn = bytesIn;
  record.bytesOut = bytesOut;
  record.startTime = "10:00:00";
  record.endTime = "10:01:00";
  record.onlineTime = std::move(onlineTime);
  record.direction = direction;
  record.protectedMark = " ";
  return record;
}

std::string Cp866Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += Cp866(line) + "\r\n";
  return text;
}

}  // namespace quilo
