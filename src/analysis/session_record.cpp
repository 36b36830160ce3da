/*
 * Writes a session record as one comma-separated line and reads such a line back. Both functions
 * go through the same fourteen fields in the same order, so a field added, dropped or moved in one
 * must be changed alike in the other. The station is not part of the line.
 */
#include "analysis/session_record.hpp"

#include "text/record_fields.hpp"

namespace {

void AppendNumber(std::string& line, long long value) { line += std::to_string(value); }

}  // namespace

std::string FormatSessionRecord(const SessionRecord& r) {
  std::string line;
  AppendQuotedField(line, r.address);
  line += ',';
  AppendQuotedField(line, r.sysop);
  line += ',';
  AppendQuotedField(line, r.phone);
  line += ',';
  AppendQuotedField(line, r.protocol);
  line += ',';
  AppendNumber(line, r.aborted);
  line += ',';
  AppendNumber(line, r.bytesIn);
  line += ',';
  AppendNumber(line, r.bytesOut);
  line += ',';
  AppendNumber(line, r.cps);
  line += ',';
  AppendQuotedField(line, r.startTime);
  line += ',';
  AppendQuotedField(line, r.endTime);
  line += ',';
  AppendQuotedField(line, r.onlineTime);
  line += ',';
  AppendQuotedField(line, r.mailer);
  line += ',';
  AppendNumber(line, r.direction);
  line += ',';
  AppendQuotedField(line, r.protectedMark);
  return line;
}

// Fields are assigned as they are read, so a false result leaves `r` already overwritten; its
// station keeps what it held.
bool ParseSessionRecord(std::string_view line, SessionRecord& r) {
  RecordFieldReader reader{line};
  r.address = reader.Text();
  r.sysop = reader.Text();
  r.phone = reader.Text();
  r.protocol = reader.Text();
  r.aborted = static_cast<int>(reader.Number());
  r.bytesIn = reader.Number();
  r.bytesOut = reader.Number();
  r.cps = static_cast<std::int32_t>(reader.Number());
  r.startTime = reader.Text();
  r.endTime = reader.Text();
  r.onlineTime = reader.Text();
  r.mailer = reader.Text();
  r.direction = static_cast<int>(reader.Number());
  r.protectedMark = reader.Text();
  return reader.ok;
}
