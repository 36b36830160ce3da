#include "reports/report_stage.hpp"

#include "host/files.hpp"
#include "settings/vocabulary.hpp"
#include "text/cp866.hpp"

ReportStage::ReportStage() {
  run.banner = kBannerLine;
  run.reportDay = "02 Mar";
  run.settings.slot[kLanguage] = "ENG";
  run.settings.slot[kTemp] = dir.path.string() + "/";
  for (int n = 1; n <= 7; ++n)
    run.settings.slot[ReportSlot(n)] = (dir / ("quilo" + std::to_string(n) + ".out")).string();
  run.vocabulary = ChooseVocabulary(run.settings);
  run.sysopColumn = SysopColumnOf(run.settings);
}

void ReportStage::Links(const std::vector<std::string>& addresses) {
  run.linkList.assign(1, "");
  run.linkList.insert(run.linkList.end(), addresses.begin(), addresses.end());
  run.linkCount = static_cast<std::int32_t>(addresses.size());
}

void ReportStage::Sessions(const std::vector<SessionRecord>& records) {
  std::vector<std::string> lines;
  for (const SessionRecord& record : records) lines.push_back(FormatSessionRecord(record));
  WriteBytes(dir / "quilo.ses", CrLfLines(lines));
  run.callCount = static_cast<std::int32_t>(records.size());
}

void ReportStage::Dialled(const std::vector<std::string>& addresses) {
  WriteBytes(dir / "quilo.cal", CrLfLines(addresses));
}

void ReportStage::TransferLog(int link, const std::vector<std::string>& lines) {
  WriteBytes(dir / (std::to_string(link) + ".lnk"), Cp866Lines(lines));
}

std::string ReportStage::Report(int report) const { return ReadBytes(run.settings.slot[ReportSlot(report)]); }

SessionRecord Call(std::string address, int direction, long long bytesIn, long long bytesOut, std::string onlineTime) {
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
